/*
 * Exports accounting entries as fixed-width text, one record for each side whose account is found
 * in the company's chart. Executar streams the entries through a cursor in key order, has
 * MontarRegistro lay out each side, and writes the text in parts converted to code page 1252. The
 * public fields are the settings and must be filled before the call. A value too wide for its
 * field raises an error naming the entry, except the history text, which is cut.
 */
#include "core/integrations/VornDPExportaLctoCtbPartidaSimples_U.h"

#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Codificacao.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"

#include <fmt/format.h>

#include <utility>

namespace vorn {
namespace {

using fw::Variant;

// Code 0: the receiving module's record marks, written as they stand.
constexpr char kMarcaPartidaSimples = '\0';

// With `direita` the value is aligned to the right, so the padding goes on its left. Width is
// counted in characters, not UTF-8 bytes: "São" takes 3 positions.
std::string CampoPartidaSimples(const std::string& valor, std::size_t largura, bool direita,
                                std::int64_t chave, const char* campo) {
    if (fw::ComprimentoUTF8(valor) > largura)
        throw fw::ENError(fmt::format("Lançamento {}: o campo {} ({}) não cabe em {} posições do arquivo.",
                                      chave, campo, valor, largura));
    return direita ? fw::PreencherEsquerda(valor, largura) : fw::PreencherDireita(valor, largura);
}

} // namespace

std::string TVornDPExportaLctoCtbPartidaSimples::MontarRegistro(
    const std::string& empresa, std::int64_t chave, const fw::Data& data, const std::string& classificacao,
    char tipo, const std::string& codigoHist, const std::string& histCompl, const fw::Decimal& valor) const {
    // Built by count and character, because a zero code inside a plain C literal would end the
    // text. With neither optional field a record has 175 positions; the key and the history code
    // add 6 each, so the default settings give 181.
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
    // Accents are removed before the cut, and the field is one wider than the text, so at least
    // one padding position always separates it from the value.
    r += fw::PreencherDireita(fw::CortarUTF8(fw::ExcluiAcentos(histCompl), kMaxHistCompl), kMaxHistCompl + 1);
    // Two decimals are forced so that 1234.5 is written as 1234.50, seven characters with eight of
    // padding before them.
    r += CampoPartidaSimples(valor.Rescale(2).ToString(), 15, true, chave, "ValorLcto");
    r += kMarcaPartidaSimples;
    return r;
}

std::int64_t TVornDPExportaLctoCtbPartidaSimples::Executar(fw::Conexao& con,
                                                           const std::function<void()>& porPagina) {
    // Each side whose account the chart holds is a record, the debit first.
    const auto sql =
        "SELECT L.CODIGOEMPRESA, L.CHAVELCTOCTB, L.DATALCTOCTB, L.VALORLCTOCTB, D.CONTACTB, "
        "D.CLASSIFCONTA, C.CONTACTB, C.CLASSIFCONTA, L.CODIGOHISTCTB, L.COMPLHIST, H.DESCRHISTCTB "
        "FROM LCTOCTB L LEFT JOIN PLANOESPEC D ON D.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
        "D.CONTACTB = L.CONTACTBDEB LEFT JOIN PLANOESPEC C ON C.CODIGOEMPRESA = L.CODIGOEMPRESA "
        "AND C.CONTACTB = L.CONTACTBCRED LEFT JOIN HISTORICOCTB H ON H.CODIGOHISTCTB = "
        "L.CODIGOHISTCTB WHERE L.CODIGOEMPRESA = :pEmpresa" +
        FFiltroLctoCtb + " ORDER BY L.CHAVELCTOCTB";
    // The company is bound first and the filter's values after it, in the order of the SQL text.
    // FFiltroLctoCtb is glued straight after ":pEmpresa", so it must start with a space and AND,
    // or be empty.
    std::vector<Variant> valores{Variant(FCodigoEmpresa)};
    valores.insert(valores.end(), FValoresFiltro.begin(), FValoresFiltro.end());
    std::int64_t registros = 0;
    // One read in the key's order, streamed: pages of keys made the database sort what was left of the
    // period once per page when it chose the period's index.
    fw::GravarArquivoEmPartes(FArquivoDestino, [&](const fw::EscritorArquivo& escrever) {
        if (porPagina) porPagina();
        const auto rs = fw::ExecutarSQLCursor(con, sql, valores);
        const auto texto = [&](std::size_t c) { return rs->IsNull(c) ? std::string{} : rs->GetTexto(c); };
        std::string parte;
        std::int64_t lctos = 0;
        while (rs->Proximo()) {
            const auto chave = rs->GetInt64(1);
            const auto data = rs->Valor(2).AsData();
            const auto valor = rs->GetDecimal(3);
            const auto empresa = FCodEmpresaDest.empty() ? texto(0) : FCodEmpresaDest;
            const auto hist = fw::MontarHist(texto(10), texto(9));
            // The numbers are column positions in the SELECT: account 4 with classification 5 for
            // the debit, 6 with 7 for the credit. Changing the column list means changing them
            // too.
            for (const auto& [tipo, conta] :
                 {std::pair{'D', std::size_t{4}}, std::pair{'C', std::size_t{6}}}) {
                // The left join gives null when the side is empty or its account is not in the
                // chart, so an entry yields no record, one or two.
                if (rs->IsNull(conta)) continue;
                parte += MontarRegistro(empresa, chave, data, texto(conta + 1), tipo, texto(8), hist, valor) +
                         "\r\n";
                ++registros;
            }
            // Counts entries, not records, so a part may hold up to 10000 lines and the two sides
            // of an entry are never split between parts.
            if (++lctos % kLctosPorPagina == 0) {
                escrever(fw::Utf8ParaCp1252(parte));
                parte.clear();
                if (porPagina) porPagina();
            }
        }
        // Writes what is left after the last full part: of 12300 entries, the final 2300. With no
        // entries the text is empty and the count returned is 0.
        escrever(fw::Utf8ParaCp1252(parte));
    });
    return registros;
}

} // namespace vorn
