// qlconfig: the full-screen editor of the door's configuration file.
int main(int argc, char** argv) { return 0; }
