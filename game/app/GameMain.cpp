// The game application; filled in as the game grows.
