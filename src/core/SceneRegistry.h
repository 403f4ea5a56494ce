#pragma once

class FrameLoop;
class SceneManager;

// Every screen of the app: its name, its controller and its view. The screens that run on
// the frame loop themselves are given `loop`.
void RegisterAppScenes(SceneManager& scenes, FrameLoop& loop);
