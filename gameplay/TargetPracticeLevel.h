// TargetPracticeLevel: what the camera rig asks of the shooting gallery's level (which sits above
// this library): the look runs only while a level has started and is neither paused nor over.
// The start-up wiring installs the gallery's controller; none is installed outside it.
#pragma once

namespace dt {

class TargetPracticeLevel {
public:
    virtual ~TargetPracticeLevel() = default;
    virtual bool IslevelStarted() const = 0;
    virtual bool IsGameOver() const = 0;
    virtual bool IsGamePaused() const = 0;
};

// Not owned; null until installed.
void InstallTargetPracticeLevel(TargetPracticeLevel* level_);
TargetPracticeLevel* InstalledTargetPracticeLevel();

}  // namespace dt
