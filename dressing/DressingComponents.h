#pragma once

// Registers the component types of the dressing screens with the engine's
// ComponentRegistry, so templates can name them: UIAttire, UIAttireShowItem, UIColor,
// UILableBtn, UIContentBtn, UIPromptJump. Safe to call more than once.
void RegisterDressingComponents();
