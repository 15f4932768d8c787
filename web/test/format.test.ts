// What the client assumes of the table of the format's numbers beyond what
// the type check sees: the places that read fields by position rather
// than by name.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { PACKAGE_COUNTS, TAG, User } from "../src/decode";

describe("the table of the format's numbers", () => {
  test("every record type with a name and a code has them where every record reads them", () => {
    const named = Object.entries(TAG).filter(([, tags]) => "name" in tags || "code" in tags);
    assert.ok(named.length > 10);
    for (const [type, tags] of named) {
      const t = tags as { name?: number; code?: number };
      assert.equal(t.name, TAG.package.name, `${type}.name`);
      assert.equal(t.code, TAG.package.code, `${type}.code`);
    }
    const u = new User(1);
    u.f[TAG.user.name] = "n";
    u.f[TAG.user.code] = "c";
    assert.deepEqual([u.name, u.code], ["n", "c"]);
  });

  test("the package counts follow one another from entityCount on, as the model tree reads them", () => {
    PACKAGE_COUNTS.forEach((name, i) => assert.equal(TAG.package[name], TAG.package.entityCount + i, name));
  });
});

describe("the check fields of attributes and columns", () => {
  // A record holds a check text when its fields reach lowValue (hasCheck).
  const check = ["lowValue", "highValue", "defaultValue", "characterCase", "canNotModify", "noSpace"];
  const readApart = ["domain", "listOfValues"];
  for (const [type, tags] of [
    ["attribute", TAG.attribute],
    ["column", TAG.column],
  ] as const) {
    test(`are the last tags of ${type} that its fields keep`, () => {
      const after = Object.entries(tags)
        .filter(([, t]) => t >= tags.lowValue)
        .map(([name]) => name);
      assert.deepEqual(after.filter((n) => !readApart.includes(n)).sort(), [...check].sort());
    });
  }
});
