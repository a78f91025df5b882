// Program entry of cvemu. Replaced by the full start-up sequence.
int main() { return 0; }
