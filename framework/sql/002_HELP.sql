-- Help texts of the screens, one per tag.
CREATE TABLE HELP (
  TAG   INTEGER NOT NULL,
  HELP  VARCHAR(200)
);

CREATE UNIQUE INDEX XPKhelp ON HELP (TAG);
