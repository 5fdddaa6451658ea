/*
 * Keeps a list of registered toggles and holds them to at most one on. A toggle that goes on calls
 * NotifyToggleOn, which switches the others off through Toggle::Set; EnsureValidState settles the
 * starting state once from Start. The list holds Refs, so its readers check for toggles that are
 * gone.
 */
#include "platform/ui/toggle_group.h"

#include <algorithm>

#include "platform/ui/toggle.h"
#include "platform/ui/ui_fields.h"

namespace eng {

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    // SetGroup and OnEnable can both register the same toggle, so a repeat is ignored.
    for (const auto& t : toggles_)
        if (t.Get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // Listeners run inside Set and may enable, disable or regroup toggles, which edits toggles_;
    // the copy keeps this loop valid.
    const auto snapshot = toggles_;
    for (const auto& ref : snapshot) {
        Toggle* t = ref.Get();
        if (!t || t == &toggle || !t->isOn()) continue;
        t->Set(false, notify);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.Get());
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (const auto& t : toggles_)
        if (t && t->isOn()) return t.Get();
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const auto snapshot = toggles_;
    for (const auto& ref : snapshot)
        if (Toggle* t = ref.Get()) t->Set(false, notify);
}

void ToggleGroup::EnsureValidState() {
    // Dead entries go first, so front() below is a live toggle, the earliest registered one.
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
        toggles_.front()->SetIsOn(true);
        return;
    }
    // More than one on (set in a template): the first keeps it.
    if (Toggle* first = GetFirstActiveToggle()) NotifyToggleOn(*first);
}

void ToggleGroup::Start() { EnsureValidState(); }

void ToggleGroup::Deserialize(const TemplateFields& f) { uifields::Bool(f, "allowSwitchOff", allowSwitchOff); }

}  // namespace eng
