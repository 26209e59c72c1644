// The headless backend: an in-memory window for tests. Input is scripted, time is a virtual
// clock that only `sleepMs` advances, and every presented frame can be counted or saved.
//
// Typical use in a test:
//   platform::headless::install();            // fresh backend, clock at 0, no window
//   platform::openWindow(384, 480);
//   platform::headless::movePointer(180, 450);
//   platform::headless::setButtons(1);        // left button down from now on
//
// A test that runs a blocking loop (one that only returns on input) scripts the input at
// virtual times instead:
//   platform::headless::at(100, [] { platform::headless::setButtons(1); });
//   platform::headless::at(150, [] { platform::headless::setButtons(0); });
//   runMainLoop();                            // its 1 ms sleeps reach 100, then 150
//
// waitForInput stands for a run of 1 ms sleeps that ends when input arrives: it moves the clock
// straight to the millisecond at which such a run would have found the input (the next
// scheduled action, or one step when input is already waiting) and counts those milliseconds
// as sleeps, so a poller that waits sees its input at the same virtual time as one that sleeps
// 1 ms per poll, with the polls in between left out.
//
// A program that blocks between its polls for times the test should not have to know (a game
// loop that animates) is scripted in passes instead: each atPoll step runs at the start of one
// poll, in order, and closeAfterSteps ends the program once the script has run out.
//
// When the environment variable DISC_SAVE_FRAMES names a folder, every presented frame is
// written there as frame-00001.ppm, frame-00002.ppm, ... (counted from install()).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::headless {

// Installs a new headless backend (replacing any backend) with no input and the clock at 0.
void install();

// Pointer and buttons hold their state until changed; the next queryMouse() sees them.
void movePointer(int x, int y);
void movePointerOutside();
void setButtons(int buttons);        // bit 1 left, bit 2 right, bit 4 middle
void turnWheel(int steps);           // adds to the wheel counter
void pushKey(std::string_view text); // queued: one character, or "\xFF" + code
void pushExtendedKey(int code);
void requestClose(); // queues the extended key 107, as the window's close button does

// Runs `action` from within the sleepMs call that moves the clock to `ms` or past it; actions
// due at the same time run in the order they were scheduled, and an action may schedule more.
// An action due now or earlier runs at the next sleepMs.
void at(std::uint64_t ms, std::function<void()> action);
int pendingActions(); // scheduled and not yet run

// Queues `step` to run at the start of a later queryMouse call: one step per poll, in the order
// queued. A waiting poller wakes for a queued step as it would for input.
void atPoll(std::function<void()> step);
// Once every queued step has run, the next poll finds the close button pressed (once), so that a
// program driven by steps always comes to its end.
void closeAfterSteps();

std::uint64_t clockMs();
int presentCount();          // frames presented so far
int sleepCount();            // calls of sleepMs so far, plus each millisecond waitForInput let pass
int pollCount();             // calls of queryMouse so far: one per pass of a poller
int waitCount();             // calls of waitForInput so far
std::string title();         // last title set, as code page 437 bytes
std::vector<int> sleepLog(); // the duration of every sleepMs call so far, in order
bool windowShown();          // between the backend's open and close

// What the window shows: the pixel of the last presented frame; 0 before the first present or
// outside the window.
std::uint32_t presentedPixel(int x, int y);

// From now on every presented frame is kept (or no longer kept); the kept frames are counted
// from the first one kept. Pixels outside a kept frame are 0.
void keepFrames(bool keep);
int keptFrameCount();
std::uint32_t keptFramePixel(int frame, int x, int y);

// Writes the current framebuffer as a binary PPM; false when the file cannot be written.
bool saveFrame(std::string_view path);

} // namespace platform::headless
