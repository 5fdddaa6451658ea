#pragma once

// Registers the developer test components with the engine's ComponentRegistry, so test
// scenes and the UIPrefab/Dev* templates can name them: NetworkTest, ccccccccc, demoLogin,
// FPSCounter. The game itself never creates them. Safe to call more than once.
void RegisterDevPanelComponents();
