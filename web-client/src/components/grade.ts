// AG Grid set up once for the whole client: the community modules, the Portuguese texts, the theme.

import { AG_GRID_LOCALE_BR } from '@ag-grid-community/locale';
import { AllCommunityModule, ModuleRegistry, createGrid, themeQuartz, type GridApi, type GridOptions } from 'ag-grid-community';

ModuleRegistry.registerModules([AllCommunityModule]);

const tema = themeQuartz.withParams({ fontSize: 13, headerFontSize: 13, spacing: 6 });

export function criarGrade<T>(el: HTMLElement, opcoes: GridOptions<T>): GridApi<T> {
  return createGrid<T>(el, { theme: tema, localeText: AG_GRID_LOCALE_BR, rowHeight: 30, headerHeight: 32, floatingFiltersHeight: 34, ...opcoes });
}

export type { GridApi };
