#pragma once
// While the child holds a toy (a weight, a block), the screen-polling drive must not answer the
// same touch: the holder sets MoveTrainByTouch::tapObjTouch while it holds and clears it as it
// lets go, also when its toy is destroyed or switched off mid-hold, so the drive never stays
// blocked.
class HeldToy {
  public:
    HeldToy() = default;
    HeldToy(const HeldToy&) = delete;
    HeldToy& operator=(const HeldToy&) = delete;
    ~HeldToy() { letGo(); }

    void grab();     // sets the flag
    void refresh();  // each frame of a hold: sets the flag again
    void letGo();    // clears the flag if this holder set it
    bool held() const { return held_; }

  private:
    bool held_ = false;
};
