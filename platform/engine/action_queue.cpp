/*
 * Holds the one queue, built on first use by any thread.
 */
#include "platform/engine/action_queue.h"

namespace eng {

ActionQueue& MainThreadQueue() {
    static ActionQueue queue;
    return queue;
}

}  // namespace eng
