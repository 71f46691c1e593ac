// The rating panel: one to five stars, a thank-you text, and the panel closing itself 2 s later.
// The same component serves the title screen (`IsMainManu`: closing only hides the panel) and the
// game scene, where closing hands the outcome to the game controller (`OnLater`, `OnRated`).
// The stars are not stored or sent anywhere; they only choose the text and the way out.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class GameObject;
class Text;
}

class StarRateUs : public hr::Component {
public:
  // [SECTION] Set in the scene
  hr::Ref<hr::GameObject> RateUsPanal;         // what closing hides
  std::vector<hr::Ref<hr::GameObject>> Stars;  // the lit star images, from the first star on
  bool IsMainManu = false;                     // true on the title screen's panel
  hr::Ref<hr::Text> text;                      // the thank-you text
  hr::Ref<hr::GameObject> Laterbtn;            // hidden once stars are given

  // [SECTION] Operations
  // The star buttons: `Star` stars (1 to 5) lit, the thanks shown, the panel closing in 2 s.
  void GivenStar(int Star);
  // Closing after three stars or fewer: the game scene goes on to the success panel.
  void ClosePanal();
  // Closing after four or five stars: the game scene records the rating.
  void ClosePanalRated();

  // Closes that are still to come, and how many of them belong to stars given before the last
  // close or the last reset (they only log a line when they come due).
  int GetPendingCloses() const { return pendingCloses_; }
  int GetStaleCloses() const { return staleCloses_; }

  void OnEnable() override;
  void OnStart() override;

private:
  // Hides exactly five stars and the text, shows the later button.
  void ResetPanel();
  // Whether this close is the first of the showing, the one that hides the panel and reaches the
  // game controller; false, with one log line, for a close left over from stars given earlier.
  bool TakeClose(const char* operation);

  // Every GivenStar schedules its own close by name, and nothing cancels a delayed call: a second
  // star within the 2 s would run OnLater twice and raise the level index twice. So only the
  // first close of a showing hands over; closes still due when the panel is shown again belong
  // to the showing before and do nothing.
  int pendingCloses_ = 0;   // scheduled closes not yet run
  int staleCloses_ = 0;     // of those, the ones from an earlier showing
  bool closed_ = false;     // this showing's close has run
};
