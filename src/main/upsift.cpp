// upsift: the upload checker door.
int main() {
  return 0;
}
