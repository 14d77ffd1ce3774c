/*
 * Finds the cells of one language column that are still empty, sends their descriptions to a
 * translator in batches and writes the answers back into the grid. TraduzirPlanoContas collects
 * the pending cells once, then translates, cleans, fits and, if asked, saves each batch before the
 * next begins. A bookmark ties each text to its row, because the work moves the grid's cursor.
 * Counts, warnings and the reason for an early stop gather in one result.
 */
#include "core/standard_chart/VornConfigurarIdiomaTraduzirPlanoContas_U.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/messages/Progresso.h"
#include "framework/net/TradutorAutomatico.h"

#include <algorithm>
#include <fmt/format.h>

namespace vorn {
namespace {

// The translator's code of Portuguese, the language of every chart's own descriptions.
constexpr const char* kIdiomaOrigemPlano = "pt";

struct CelulaPendente {
    double conta = 0;
    fw::Bookmark linha;
    std::string texto;
};

std::vector<CelulaPendente> CelulasPendentes(IConfigIdiomas& config, const std::string& campo) {
    auto& grade = config.GetCdsTraducao();
    // A text still being typed is posted first, so that its cell counts as filled.
    if (grade.EmEdicao()) grade.Post();
    std::vector<CelulaPendente> pendentes;
    const auto marca = grade.GetBookmark();
    for (grade.First(); !grade.Eof(); grade.Next()) {
        // A text of blanks counts as filled: the user chose to leave it so.
        if (!grade.FieldByName(campo).AsString().empty()) continue;
        auto texto = fw::Trim(grade.FieldByName("DESCRCONTASEP").AsString());
        if (texto.empty()) continue;
        pendentes.push_back({.conta = grade.FieldByName(config.CampoConta()).AsFloat(),
                             .linha = grade.GetBookmark(),
                             .texto = std::move(texto)});
    }
    if (marca.Valido()) grade.GotoBookmark(marca);
    // The grid runs in classification order, so account order needs a sort. Equal numbers,
    // possible when several charts are loaded, keep their grid order.
    std::stable_sort(pendentes.begin(), pendentes.end(),
                     [](const auto& a, const auto& b) { return a.conta < b.conta; });
    return pendentes;
}

void AplicarLoteTraduzido(IConfigIdiomas& config, const std::string& campo,
                          const std::vector<CelulaPendente>& lote, const std::vector<std::string>& linhas,
                          ResultadoTraducaoPlano& resultado) {
    auto& grade = config.GetCdsTraducao();
    for (std::size_t i = 0; i < lote.size(); ++i) {
        auto texto = LimparLinhaTraduzida(linhas[i]);
        // A cell whose answer cleans down to nothing stays empty and uncounted, so the next pass
        // picks it up again.
        if (texto.empty()) continue;
        grade.GotoBookmark(lote[i].linha);
        // Counted in characters, not bytes, since GravarDataSetTraducao refuses longer texts. A
        // cut that ends on a blank loses it too: with a space as 50th character, 49 remain.
        if (fw::ComprimentoUTF8(texto) > kTamanhoDescricaoIdioma) {
            texto = fw::TrimRight(fw::CortarUTF8(texto, kTamanhoDescricaoIdioma));
            resultado.avisos.push_back(fmt::format("A tradução da conta {} passava de {} caracteres e foi "
                                                   "encurtada para \"{}\".",
                                                   grade.FieldByName("DESCRCONTA").AsString(),
                                                   kTamanhoDescricaoIdioma, texto));
        }
        grade.Edit();
        grade.FieldByName(campo).SetValue(fw::Variant(texto));
        // Must follow the new text and precede Post: ALTERADO is worked out from the row's texts,
        // and saving takes only marked rows.
        AtualizarAlterado(grade, config.GetIdiomas());
        grade.Post();
        ++resultado.traduzidas;
    }
}

} // namespace

// Line breaks and tabs become blanks, while "|" vanishes without one: "| Cash\tin hand |" gives
// "Cash in hand", but "A|B" gives "AB".
std::string LimparLinhaTraduzida(std::string_view linha) {
    std::string texto;
    texto.reserve(linha.size());
    for (const char c : linha)
        if (c != '|') texto += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    return fw::Trim(texto);
}

ResultadoTraducaoPlano TraduzirPlanoContas(IConfigIdiomas& config, fw::ITradutorAutomatico& tradutor,
                                           const OpcoesTraducaoPlano& opcoes) {
    auto& grade = config.GetCdsTraducao();
    if (!EhCampoIdiomaPlano(opcoes.campo) || grade.FindField(opcoes.campo) == nullptr)
        throw fw::ENError("Selecione a coluna do idioma que deseja traduzir!");
    ResultadoTraducaoPlano resultado;
    const auto pendentes = CelulasPendentes(config, opcoes.campo);
    // Rounds up: 250 cells make (250 + 99) / 100 = 3 batches, and none make 0, which still ends as
    // concluded.
    const auto totalLotes = static_cast<std::int64_t>((pendentes.size() + kTamanhoLoteTraducaoPlano - 1) /
                                                      kTamanhoLoteTraducaoPlano);
    if (opcoes.progresso != nullptr) opcoes.progresso->Iniciar(totalLotes, "Traduzindo plano, aguarde...");
    for (std::size_t inicio = 0; inicio < pendentes.size(); inicio += kTamanhoLoteTraducaoPlano) {
        // Asked only between batches, so a cancel during a call takes effect after that batch is
        // applied.
        if (opcoes.cancelado && opcoes.cancelado()) {
            resultado.falha =
                "Tradução interrompida a pedido; as contas ainda sem tradução ficam para a próxima.";
            return resultado;
        }
        const auto fim = std::min(pendentes.size(), inicio + kTamanhoLoteTraducaoPlano);
        const std::vector<CelulaPendente> lote(pendentes.begin() + static_cast<std::ptrdiff_t>(inicio),
                                               pendentes.begin() + static_cast<std::ptrdiff_t>(fim));
        std::vector<std::string> linhas;
        for (const auto& celula : lote)
            linhas.push_back(celula.texto);
        try {
            const auto traduzidas = tradutor.Traduzir(linhas, kIdiomaOrigemPlano, opcoes.idiomaDestino);
            AplicarLoteTraduzido(config, opcoes.campo, lote, traduzidas, resultado);
            if (opcoes.gravarCadaLote) GravarDataSetTraducao(config);
        } catch (const fw::ENError& e) {
            // Only ENError becomes a message; other exceptions reach the caller. The failed batch
            // is not counted in lotes.
            resultado.falha = e.what();
            return resultado;
        }
        ++resultado.lotes;
        if (opcoes.progresso != nullptr) opcoes.progresso->Avancar(1);
    }
    resultado.concluida = true;
    return resultado;
}

} // namespace vorn
