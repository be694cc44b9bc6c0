import { useLayoutEffect, useRef, useState } from 'react';
import { useWindowVirtualizer } from '@tanstack/react-virtual';

// The job list draws only the cards in or near the view. The page itself scrolls, with the
// header, the tabs and the toolbar above the list; the drawn cards stand in the page's normal
// flow, between a padding above and a padding below that stand for the cards not drawn, so the
// page keeps its full height and the scroll bar its meaning.

// The height in pixels of a card with the usual fields (client, notes, dates, tags); cards are
// measured once drawn, this only places the ones not drawn yet.
const ESTIMATED_CARD_HEIGHT = 215;
// Cards drawn beyond each edge of the view, so that scrolling and moving the focus with Tab
// find the next card already there.
const OVERSCAN = 3;

// A card's exact height: the padding that stands for the cards not drawn adds these up, and
// whole pixels (the library's own measure) would shift the cards far down by their sum of
// fractions.
function measureCard(element, entry) {
  return entry?.borderBoxSize?.[0]?.blockSize ?? element.getBoundingClientRect().height;
}

// The browser lays the drawn cards out at their real heights, as on a page of all the cards,
// so the list never moves the page's scroll position when a card turns out taller or shorter
// than guessed: WebKit would end the user's scroll (End, Page Down, a drag of the scroll bar)
// at such a move.
function neverMoveTheView() {
  return false;
}

// Cards drawn for the first time during a scroll can make the page taller than it was when the
// scroll set out, so a scroll to the page's end (End) would stop that much short of the end. A
// scroll that reached the end as it stood when the scroll set out is taken to the end.
function useEndOfScrollAtPageEnd(isScrolling) {
  const stillHeight = useRef(null);
  const scrolled = useRef(false);
  useLayoutEffect(() => {
    if (isScrolling) {
      scrolled.current = true;
      return;
    }
    const end = document.documentElement.scrollHeight - window.innerHeight;
    if (scrolled.current && stillHeight.current !== null) {
      const endAtStart = stillHeight.current - window.innerHeight;
      if (window.scrollY >= endAtStart - 1 && window.scrollY < end) window.scrollTo({ top: end, behavior: 'instant' });
    }
    scrolled.current = false;
    stillHeight.current = document.documentElement.scrollHeight;
  });
}

// Where the cards start in the page and the gap between two cards, as the style sheet makes
// it. Whatever above the list changes its height (the selection bar, the logo, the window's
// width) changes the body's size too.
function useListPlacement(listRef) {
  const [placement, setPlacement] = useState({ offset: 0, gap: 0 });
  useLayoutEffect(() => {
    const measure = () => {
      const list = listRef.current;
      if (!list) return;
      const offset = list.getBoundingClientRect().top - document.documentElement.getBoundingClientRect().top;
      const gap = parseFloat(getComputedStyle(list).rowGap) || 0;
      setPlacement((previous) => (previous.offset === offset && previous.gap === gap ? previous : { offset, gap }));
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(document.body);
    return () => observer.disconnect();
  }, [listRef]);
  return placement;
}

// `jobs` in list order; gives the indexes of the cards to draw and what the list's element
// needs: its ref, its two paddings, and the ref each drawn card's wrapper (with `data-index`)
// takes so that the card is measured.
export default function useCardWindow(jobs) {
  const listRef = useRef(null);
  const { offset, gap } = useListPlacement(listRef);
  const virtualizer = useWindowVirtualizer({
    count: jobs.length,
    estimateSize: () => ESTIMATED_CARD_HEIGHT,
    measureElement: measureCard,
    overscan: OVERSCAN,
    scrollMargin: offset,
    gap,
    getItemKey: (index) => jobs[index].id,
  });
  virtualizer.shouldAdjustScrollPositionOnItemSizeChange = neverMoveTheView;
  useEndOfScrollAtPageEnd(virtualizer.isScrolling);

  const drawn = virtualizer.getVirtualItems();
  const start = drawn.length > 0 ? drawn[0].start - offset : 0;
  const end = drawn.length > 0 ? drawn[drawn.length - 1].end - offset : 0;
  return {
    listRef,
    drawn: drawn.map((item) => item.index),
    paddingTop: start,
    paddingBottom: virtualizer.getTotalSize() - end,
    measureElement: virtualizer.measureElement,
  };
}
