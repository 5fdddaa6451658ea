/*
 * Reads the marker's position from the template, passing its present value as default.
 */
#include "rewards/UIDesireItem.h"

#include "platform/engine/templates.h"

void UIDesireItem::Deserialize(const eng::TemplateFields& fields) { pos = fields.Vector3("pos", pos); }
