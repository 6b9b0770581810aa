// Entry point: parses the options and hands over to the chosen host; nothing else lives here.
int main() { return 0; }
