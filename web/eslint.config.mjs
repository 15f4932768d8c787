// The linter of the client: eslint's and typescript-eslint's recommended
// rules, without type information, over the sources, tests and scripts.
// @ts-check
import js from "@eslint/js";
import { defineConfig } from "eslint/config";
import tseslint from "typescript-eslint";

export default defineConfig(
  { ignores: ["node_modules/", "static/"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    // The build and test runners are node scripts.
    files: ["**/*.mjs"],
    languageOptions: { globals: { process: "readonly", console: "readonly" } },
  },
  {
    rules: {
      // The names that stay unused on purpose start with an underscore.
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
    },
  },
);
