// Option-file helpers land beside this file.
