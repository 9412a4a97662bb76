#pragma once

#include <array>
#include <string>
#include <vector>

// Screen texts that more than one test file compares with what the screen
// shows, exact to the space, trailing spaces cut: one copy each, so that the
// simulated games, the real window and the measurements expect the same words.
namespace golden {

using Rows = std::vector<std::string>;

// --- the run-time's ---

// The last row after end_program.
inline const std::string END_PROMPT = "Press any key to continue";

// The failure box's caption for a critical failure with no number, and for
// running out of memory (failure 7) with its message.
inline const std::string CRITICAL_CAPTION = "Critical Error";
inline const std::string OUT_OF_MEMORY_CAPTION = "Critical Error #7";
inline const std::string OUT_OF_MEMORY_MESSAGE = "Out of memory";

// --- the game's ---

// Rows 3 to 7 of the intro.
inline const Rows INTRO{"Well, wasn't it a wonderful night of trick or treating? You have a bag of",
                        "candy for doing nothing but knocking on doors and saying three words. God,",
                        "how you love this time of year. You notice just how quickly everyone leaves",
                        "when the night comes to an end. A chill brushes past you and now it's time",
                        "to head home."};

// The description of locations 1 to 9 on the turn screen; [0] is empty.
inline const std::array<Rows, 10> LOCATION_DESCRIPTIONS{{
    {},
    {"Spooky decorations fill the windows of the houses. A cold chill",
     "fills the air. Such a wonderful night to have Halloween."},
    {"While you walk down the street, you notice one after another the",
     "houses start to go dark, and the fellow candy lovers begin heading", "home."},
    {"Soon all the laughter and kids talking quickly fades away into", "the night."},
    {"You are standing at the entranceway to another street. You have",
     "the feeling of being watched wash over you."},
    {"Every step you take fills the empty and darkened street with the|", "sound of your footsteps."},
    {"In the distance you hear the sound of branches being snapped..."},
    {"Just another houses away and the clean night air turns to a strong", "smell of rotten food."},
    {"Great. You can see your house not far from where your standing. -Thank",
     "God.- You say, noticing that your Father remembered to leave the porch", "light on."},
    {"Standing before you, stands a man, the sorta man one would expect to",
     "see in a horror movie...in the light you notice he's a hobo!"},
}};

// The information screens, from row 1.
inline const Rows HELP{"HERE ARE SOME BASIC COMMANDS THAT CAN BE USED IN THE GAME...",
                       "",
                       "NORTH, EAST ,SOUTH, AND WEST - MOVE TO AN AVAILABLE LOCATION",
                       "EXAMINE (OBJECT)             - EXAMINE AN OBJECT",
                       "USE (OBJECT)                 - USE AN OBJECT",
                       "TAKE (OBJECT)                - TAKE OR MOVE AN OBJECT",
                       "INVENTORY                    - VIEW YOUR INVENTORY",
                       "DRINK                        - DRINK BEER",
                       "UNLOCK                       - UNLOCK DOOR",
                       "HELP                         - VIEW THIS SCREEN",
                       "END                          - END GAME",
                       "",
                       "PRESS ANY KEY..."};
inline const Rows INVENTORY{"INVENTORY...", "", "A heavy bag of candy.", "", "PRESS ANY KEY..."};
inline const Rows SWING_BAG{"You swing it around and around. People stop and stare."};
inline const Rows EXAMINE_HOBO{"He is quite a smelly human being. His clothes are torn and the stench",
                               "like he hasn't bathed in three months. He looks crazed and wants your",
                               "candy. He starts yelling...something about Zanbur and Turkey? How odd?"};
inline const Rows EXAMINE_CANDY_BAG{"A half filled pillow case. A fine mixture of candy bars, suckers, and",
                                    "a few cans of soda. The award of going out on a cold evening night."};

// The endings, from row 1.
inline const Rows GOOD_ENDING{"You start muttering some words, words of a great ninja, and",
                              "since you are dressed as a ninja. The sound of the candy and",
                              "soda rattling around makes a sound like you wouldn't believe.",
                              "Before you know it, the bag makes contact with the hobo's head",
                              "and he falls like a ton of bricks. Not wasting a moments time",
                              "you book it home and enjoy the rest of the night. Good times."};
inline const Rows BAD_ENDING{"You hand your candy over and the hobo snatches it out of your hands",
                             "and walks away. The stench and him muttering about Thanksgiving",
                             "being ruined fills the air. Way to go kid. You lost your candy on",
                             "the most excellent night of the year. Enjoy having no candy...sucker!"};

}  // namespace golden
