#pragma once
// One column of a grid over a dataset field: its caption, visibility, width, band, read-only flag and the
// footer total (or text) it shows.

#include <string>
#include <string_view>

namespace fw {

enum class TipoTotalizador { Nenhum, Soma, Contagem, Media, Maximo, Minimo };

// "Soma", "Contagem", ...; "" for Nenhum.
std::string_view NomeTotalizador(TipoTotalizador tipo);

struct TnGerenteColuna {
    std::string campo;
    std::string caption;
    bool visivel = true;
    // 0 lets the client decide.
    int largura = 0;
    bool somenteLeitura = false;
    bool requerido = false;
    // The band the column sits under in a banded grid; empty for none.
    std::string banda;
    TipoTotalizador totalizador = TipoTotalizador::Nenhum;
    // Shown in the column's footer instead of a total ("Totais" beside the totals of a grid).
    std::string textoRodape;
};

} // namespace fw
