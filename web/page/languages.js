// The page's two languages, and the one builder of its texts in both: an
// element per language, each with its lang attribute, of which the
// stylesheet shows the page's language only.

export const LANGUAGES = ['ja', 'en'];

// <tag lang="LANG">text</tag>
export function inLanguage(document, tag, lang, text) {
  const element = document.createElement(tag);
  element.lang = lang;
  element.textContent = text;
  return element;
}

// A text in both languages: <tag class="className"> holding a <span> for
// each; say is { ja, en } or a function of the language.
export function inBoth(document, say, { tag = 'span', className } = {}) {
  const element = document.createElement(tag);
  if (className) element.className = className;
  const text = typeof say === 'function' ? say : (lang) => say[lang];
  for (const lang of LANGUAGES) element.append(inLanguage(document, 'span', lang, text(lang)));
  return element;
}
