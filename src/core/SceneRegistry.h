#pragma once

class SceneManager;

// Every screen of the app: its name, its controller and its view.
void RegisterAppScenes(SceneManager& scenes);
