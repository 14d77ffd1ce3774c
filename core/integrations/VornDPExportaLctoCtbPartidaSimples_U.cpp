#include "core/integrations/VornDPExportaLctoCtbPartidaSimples_U.h"

#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Codificacao.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::Variant;

// Code 0: the receiving module's record marks, written as they stand.
constexpr char kMarcaPartidaSimples = '\0';

std::string CampoPartidaSimples(const std::string& valor, std::size_t largura, bool direita,
                                std::int64_t chave, const char* campo) {
    if (fw::ComprimentoUTF8(valor) > largura)
        throw fw::ENError(fmt::format("Lançamento {}: o campo {} ({}) não cabe em {} posições do arquivo.",
                                      chave, campo, valor, largura));
    return direita ? fw::PreencherEsquerda(valor, largura) : fw::PreencherDireita(valor, largura);
}

std::string SelectPartidaSimples(const char* tipo, const char* coluna, const std::string& filtro) {
    return fmt::format(
        "SELECT L.CODIGOEMPRESA, L.CHAVELCTOCTB, L.DATALCTOCTB, L.VALORLCTOCTB, {} TIPOLCTO, "
        "P.CLASSIFCONTA, L.CODIGOHISTCTB, L.COMPLHIST, H.DESCRHISTCTB FROM LCTOCTB L JOIN PLANOESPEC P "
        "ON P.CODIGOEMPRESA = L.CODIGOEMPRESA AND P.CONTACTB = L.{} LEFT JOIN HISTORICOCTB H ON "
        "H.CODIGOHISTCTB = L.CODIGOHISTCTB WHERE L.CODIGOEMPRESA = :pEmpresa AND L.CHAVELCTOCTB > "
        ":pUltima AND L.CHAVELCTOCTB <= :pFimPagina{}",
        tipo, coluna, filtro);
}

} // namespace

std::string TVornDPExportaLctoCtbPartidaSimples::MontarRegistro(
    const std::string& empresa, std::int64_t chave, const fw::Data& data, const std::string& classificacao,
    char tipo, const std::string& codigoHist, const std::string& histCompl, const fw::Decimal& valor) const {
    std::string r(1, kMarcaPartidaSimples);
    r += CampoPartidaSimples(empresa, 5, true, chave, "CodigoEmpresa");
    r += "  ";
    if (FIncluirChaveLcto) r += CampoPartidaSimples(std::to_string(chave), 6, false, chave, "ChaveLcto");
    r += fmt::format("{:04d}{:02d}{:02d}", data.Ano(), data.Mes(), data.Dia());
    r += "  ";
    r += CampoPartidaSimples(classificacao, 18, false, chave, "Classificacao");
    r += tipo;
    r += " ";
    if (FManterCodHistCtb) r += CampoPartidaSimples(codigoHist, 6, false, chave, "CodHistorico");
    r += fw::PreencherDireita(fw::CortarUTF8(fw::ExcluiAcentos(histCompl), kMaxHistCompl), kMaxHistCompl + 1);
    r += CampoPartidaSimples(valor.Rescale(2).ToString(), 15, true, chave, "ValorLcto");
    r += kMarcaPartidaSimples;
    return r;
}

std::int64_t TVornDPExportaLctoCtbPartidaSimples::Executar(fw::Conexao& con,
                                                           const std::function<void()>& porPagina) {
    const auto sqlPagina = "SELECT L.CHAVELCTOCTB FROM LCTOCTB L WHERE L.CODIGOEMPRESA = :pEmpresa AND "
                           "L.CHAVELCTOCTB > :pUltima" +
                           FFiltroLctoCtb +
                           fmt::format(" ORDER BY L.CHAVELCTOCTB {{LIMIT({})}}", kLctosPorPagina);
    const auto sqlLados = SelectPartidaSimples("'D'", "CONTACTBDEB", FFiltroLctoCtb) + " UNION ALL " +
                          SelectPartidaSimples("'C'", "CONTACTBCRED", FFiltroLctoCtb) + " ORDER BY 2, 5 DESC";
    std::int64_t registros = 0;
    fw::GravarArquivoEmPartes(FArquivoDestino, [&](const fw::EscritorArquivo& escrever) {
        std::int64_t ultima = -1;
        for (;;) {
            if (porPagina) porPagina();
            std::vector<Variant> pagina{Variant(FCodigoEmpresa), Variant(ultima)};
            pagina.insert(pagina.end(), FValoresFiltro.begin(), FValoresFiltro.end());
            const auto chaves = fw::ExecutarSQL(con, sqlPagina, pagina);
            if (chaves->RecordCount() == 0) break;
            const auto fimPagina = chaves->Valor(chaves->RecordCount() - 1, 0).AsInt64();
            // Both selects name the same placeholders, bound once in order of first appearance.
            std::vector<Variant> valores{Variant(FCodigoEmpresa), Variant(ultima), Variant(fimPagina)};
            valores.insert(valores.end(), FValoresFiltro.begin(), FValoresFiltro.end());
            const auto rs = fw::ExecutarSQL(con, sqlLados, valores);
            std::string texto;
            for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
                auto v = [&](std::size_t c) -> const Variant& { return rs->Valor(i, c); };
                const auto hist = fw::MontarHist(v(8).IsNull() ? std::string{} : v(8).AsString(),
                                                 v(7).IsNull() ? std::string{} : v(7).AsString());
                texto +=
                    MontarRegistro(FCodEmpresaDest.empty() ? v(0).AsString() : FCodEmpresaDest,
                                   v(1).AsInt64(), v(2).AsData(), v(5).AsString(), v(4).AsString().front(),
                                   v(6).IsNull() ? std::string{} : v(6).AsString(), hist, v(3).AsDecimal()) +
                    "\r\n";
                ++registros;
            }
            escrever(fw::Utf8ParaCp1252(texto));
            ultima = fimPagina;
            if (static_cast<int>(chaves->RecordCount()) < kLctosPorPagina) break;
        }
    });
    return registros;
}

} // namespace vorn
