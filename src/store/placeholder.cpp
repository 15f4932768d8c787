// Replaced as the stored-file helpers land.
