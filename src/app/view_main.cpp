// nitovka-view: shows a DST design as thread on fabric (being built).
int main() { return 0; }
