// The linter's rules for every JS file of the project (scripts/lint runs
// it): ESLint's recommended rules, no unused variable, no undefined name or
// implicit global, and lines of at most 120 columns (the formatter's width;
// a long string, template or regular expression stays whole).
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['**/node_modules/', 'build/', 'build-*/'] },
  js.configs.recommended,
  {
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'all' }],
      'no-implicit-globals': 'error',
      'no-undef': 'error',
      // the console's bytes and DOS's texts: control bytes are matched on purpose
      'no-control-regex': 'off',
      'max-len': [
        'error',
        { code: 120, ignoreStrings: true, ignoreTemplateLiterals: true, ignoreRegExpLiterals: true, ignoreUrls: true },
      ],
    },
  },
  // Node's scripts and tests: CommonJS, but for web/ and the .mjs modules
  { files: ['**/*.js'], languageOptions: { sourceType: 'commonjs', globals: globals.node } },
  { files: ['**/*.mjs', 'web/**/*.js'], languageOptions: { sourceType: 'module' } },
  // the page: a browser's globals only (the emulator library's own global
  // is reached through globalThis)
  { files: ['web/page/**/*.js'], languageOptions: { globals: globals.browser } },
  // pc98/'s modules that the page loads too: neither Node's nor a browser's
  { files: ['pc98/*.mjs'], languageOptions: { globals: {} } },
  // the page's tools and tests: Node, and the functions they run in the page
  {
    files: ['web/tools/**/*.js', 'web/test/**/*.js'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
