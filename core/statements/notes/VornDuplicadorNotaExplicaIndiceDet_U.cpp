#include "core/statements/notes/VornDuplicadorNotaExplicaIndiceDet_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Dialogo.h"

#include <charconv>
#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kItensIndiceNotaExplica =
    "select D.SEQINDICE, {CONCAT(D.CODIGONOTAEXPLGERAL, ' - ', N.DESCRNOTAEXPLICA)} NOTAGERAL, "
    "{CONCAT(P.SEQNOTAEXPLICA, ' - ', P.DESCRNOTAEXPLICA)} NOTAPERIODO from NOTAEXPLICAINDICEDET D "
    "left join NOTAEXPLICA N on N.CODIGOEMPRESA = D.CODIGOEMPRESA and N.CODIGONOTAEXPLICA = "
    "D.CODIGONOTAEXPLGERAL left join NOTAEXPLICAPERIODO P on P.CODIGOEMPRESA = D.CODIGOEMPRESA and "
    "P.DATANOTAEXPLICA = D.DATANOTAEXPLICA and P.SEQNOTAEXPLICA = D.CODIGONOTAEXPLPERIODO "
    "where D.CODIGOEMPRESA = :pCodigoEmpresa and D.SEQUENCIA = :pSeqOrigem order by D.SEQINDICE";

// The target index is bound as well: nothing but the chosen codes, checked as whole numbers, reaches the
// text.
constexpr const char* kCopiarItensIndiceNotaExplica =
    "insert into NOTAEXPLICAINDICEDET (CODIGOEMPRESA, SEQUENCIA, SEQINDICE, CODIGONOTAEXPLGERAL, "
    "DATANOTAEXPLICA, CODIGONOTAEXPLPERIODO, ATIVO) select CODIGOEMPRESA, CAST(:pSeqDestino AS INTEGER), "
    "SEQINDICE, CODIGONOTAEXPLGERAL, DATANOTAEXPLICA, CODIGONOTAEXPLPERIODO, ATIVO from NOTAEXPLICAINDICEDET "
    "where CODIGOEMPRESA = :pCodigoEmpresa and SEQUENCIA = :pSeqOrigem";
constexpr const char* kCopiarContasIndiceNotaExplica =
    "insert into RELACNOTAEXPLINDICEPLESPEC (CODIGOEMPRESA, SEQUENCIA, SEQINDICE, CONTACTB) select "
    "CODIGOEMPRESA, CAST(:pSeqDestino AS INTEGER), SEQINDICE, CONTACTB from RELACNOTAEXPLINDICEPLESPEC "
    "where CODIGOEMPRESA = :pCodigoEmpresa and SEQUENCIA = :pSeqOrigem";

std::int64_t InteiroIndiceNotaExplica(const std::string& texto) {
    const auto limpo = fw::Trim(texto);
    std::int64_t valor = -1;
    const auto* fim = limpo.data() + limpo.size();
    const auto [p, erro] = std::from_chars(limpo.data(), fim, valor);
    return erro == std::errc() && p == fim && !limpo.empty() ? valor : -1;
}

std::string TextoCampoIndiceNotaExplica(const fw::Variant& valor) {
    return valor.IsNull() ? std::string() : valor.AsString();
}

} // namespace

TDuplicadorNotaExplicaIndiceDet::TDuplicadorNotaExplicaIndiceDet(fw::Conexao& con) : con_(con) {}

std::vector<std::string> TDuplicadorNotaExplicaIndiceDet::ItensDoIndice(std::int64_t codigoEmpresa,
                                                                        std::int64_t indice) {
    std::vector<std::string> itens;
    const auto rs =
        fw::ExecutarSQL(con_, kItensIndiceNotaExplica, {fw::Variant(codigoEmpresa), fw::Variant(indice)});
    for (const auto& linha : rs->Linhas()) {
        const auto seq = linha[0].AsString();
        auto nome = "Sequencia " + seq + std::string(seq.size() < 4 ? 4 - seq.size() : 0, ' ');
        const auto geral = TextoCampoIndiceNotaExplica(linha[1]);
        nome += geral.empty() ? "Nota Período: '" + TextoCampoIndiceNotaExplica(linha[2]) + "' "
                              : "Nota Geral: '" + geral + "' ";
        itens.push_back(nome + "=" + seq);
    }
    return itens;
}

std::int64_t TDuplicadorNotaExplicaIndiceDet::PerguntarIndiceOrigem(std::int64_t novoIndice) {
    for (;;) {
        std::string texto;
        if (!fw::nInputQuery("Informe de qual Índice as notas devem ser copiadas", "Índice Origem", texto,
                             "IndiceOrigem"))
            return -1;
        const auto origem = InteiroIndiceNotaExplica(texto);
        if (origem != novoIndice) return origem;
        fw::nShowMessage("O índice a ser copiado não pode ser igual ao índice atual.");
    }
}

// The list travels in the question's text and the answer names the chosen items ("1;3", every item when
// left as proposed).
std::string TDuplicadorNotaExplicaIndiceDet::PerguntarItens(const std::vector<std::string>& itens) {
    std::string lista = "Notas explicativas a Copiar";
    std::string todos;
    for (const auto& item : itens) {
        const auto igual = item.rfind('=');
        lista += "\n" + item.substr(0, igual);
        todos += item.substr(igual + 1) + ";";
    }
    std::string escolhidos = todos;
    if (!fw::nInputQuery("Informe quais notas explicativas copiar", lista, escolhidos, "NotasCopiar"))
        return {};
    return fw::Trim(escolhidos);
}

void TDuplicadorNotaExplicaIndiceDet::Copiar(std::int64_t codigoEmpresa, std::int64_t origem,
                                             std::int64_t destino, const std::string& escolhidos) {
    const auto condicao = fw::FilterInterval("SEQINDICE", escolhidos, fw::TipoFiltro::Numerico, true);
    const fw::Valores valores{fw::Variant(destino), fw::Variant(codigoEmpresa), fw::Variant(origem)};
    fw::Transacao transacao(con_);
    fw::ExecutarSQLDireto(con_, std::string(kCopiarItensIndiceNotaExplica) + condicao, valores);
    fw::ExecutarSQLDireto(con_, std::string(kCopiarContasIndiceNotaExplica) + condicao, valores);
    transacao.Confirmar();
}

void TDuplicadorNotaExplicaIndiceDet::DuplicarNotasParaIndice(std::int64_t codigoEmpresa,
                                                              std::int64_t novoIndice) {
    const auto origem = PerguntarIndiceOrigem(novoIndice);
    if (origem == -1) return;
    const auto escolhidos = PerguntarItens(ItensDoIndice(codigoEmpresa, origem));
    // A choice without any code would copy every item: nothing chosen copies nothing.
    if (escolhidos.find_first_of("0123456789") == std::string::npos) return;
    Copiar(codigoEmpresa, origem, novoIndice, escolhidos);
}

} // namespace vorn
