/*
 * Holds the current application object and runs its frame loop. run() lets the subclass set up,
 * then alternates event polling, one director frame and a sleep until the next deadline, and
 * resets the director when the loop ends.
 */
#include "platform/Application.h"

#include <chrono>
#include <thread>

#include "base/Director.h"
#include "base/Log.h"
#include "platform/GLView.h"

namespace cocos2d {

namespace {
Application* s_application = nullptr;
}

Application* Application::getInstance()
{
    return s_application;
}

Application::Application()
{
    if (s_application) log("Application: a second application object replaces the first");
    s_application = this;
}

Application::~Application()
{
    // An object that was replaced must not clear its successor's registration.
    if (s_application == this) s_application = nullptr;
}

void Application::setAnimationInterval(double interval)
{
    Director::getInstance()->setAnimationInterval(interval);
}

int Application::run()
{
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) return 1;
    Director* director = Director::getInstance();
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    uint64_t frames = 0;
    while (!director->isEndRequested()) {
        GLView* view = director->getOpenGLView();
        if (view) {
            view->pollEvents();
            if (view->windowShouldClose()) break;
        }
        director->mainLoop();
        // Counted after the frame, so a limit of 1 still runs one.
        if (_frameLimit && ++frames >= _frameLimit) break;
        if (_paced) {
            // Deadlines advance from the previous deadline, not from now, so small oversleeps do
            // not add up and a 100 ms hitch is caught up.
            next += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(director->getAnimationInterval()));
            Clock::time_point now = Clock::now();
            // After a long stall, start afresh instead of running frames back to back.
            if (next < now - std::chrono::milliseconds(250)) next = now;
            std::this_thread::sleep_until(next);
        }
    }
    director->reset();
    return 0;
}

} // namespace cocos2d
