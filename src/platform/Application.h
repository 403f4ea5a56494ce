#pragma once

// The running program itself.
class Application {
public:
    Application() = delete;
    // Ends the app after the current frame; counted so that tests can see the request.
    static void Quit();
    static int QuitRequests();
};
