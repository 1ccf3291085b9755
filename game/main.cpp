// qlexor: the word-game door a BBS starts for a caller.
int main(int argc, char** argv) { return 0; }
