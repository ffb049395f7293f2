// Process entry; the engine's frame fills this in.
int main() { return 0; }
