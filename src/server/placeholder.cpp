// Replaced as the HTTP layer lands.
