// ChapterRunValues: what the menus and screens hand to one another through the chapter database
// during one run (where a mission was chosen from, the character before a change, the lose count,
// the mission played last). Never saved; a new start begins from these defaults.
#pragma once

namespace dt {

class ChapterRunValues {
public:
    bool IsFromMissionSelction() const { return mIsFromMissionSelction; }
    void SetIsFromMissionSelction(bool v) { mIsFromMissionSelction = v; }
    bool IsTargetPracticePlay() const { return mIsTargetPracticePlay; }
    void SetIsTargetPracticePlay(bool v) { mIsTargetPracticePlay = v; }
    int PreviousRole() const { return mPreviousRole; }
    void SetPreviousRole(int v) { mPreviousRole = v; }
    int PreviousSubRole() const { return mPreviousSubRole; }
    void SetPreviousSubRole(int v) { mPreviousSubRole = v; }
    int ChapterLoseCount() const { return mChapterLoseCount; }
    void SetChapterLoseCount(int v) { mChapterLoseCount = v; }
    int PreviousPlayedChapter() const { return mPreviousPlayedChapter; }
    void SetPreviousPlayedChapter(int v) { mPreviousPlayedChapter = v; }
    int PreviousPlayedMissionType() const { return mPreviousPlayedMissionType; }
    void SetPreviousPlayedMissionType(int v) { mPreviousPlayedMissionType = v; }
    int PreviousPlayedMissionNo() const { return mPreviousPlayedMissionNo; }
    void SetPreviousPlayedMissionNo(int v) { mPreviousPlayedMissionNo = v; }

private:
    bool mIsFromMissionSelction = false;
    bool mIsTargetPracticePlay = false;
    int mPreviousRole = 0, mPreviousSubRole = 0;
    int mChapterLoseCount = 0;
    int mPreviousPlayedChapter = -1, mPreviousPlayedMissionType = -1, mPreviousPlayedMissionNo = -1;
};

}  // namespace dt
