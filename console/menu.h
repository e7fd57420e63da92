#pragma once

// Clears the screen, draws the menu with the number of records, and
// returns the key pressed.
char menu();
