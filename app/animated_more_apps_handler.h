#pragma once
// The selection screen's animated promotion. Its flag is set by the back button's operation and
// cleared when the selection screen reloads itself (MenuScript); the promotion reads it when the
// selection screen opens.
class AnimatedMoreAppsHandler {
  public:
    static inline bool animMoreAppCheck = false;
};
