// Qt back-end sources land beside this file.
