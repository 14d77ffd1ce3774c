#include "reconciliation/statement_engine/DuplicarRelacConciliacao.h"

#include "framework/db/Conexao.h"
#include "framework/db/EstatisticasPlanejador.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace vorn {
namespace {

using fw::Variant;

// What each kind copies: its table, the columns of its own key past the company, the columns compared
// when replacing, and the accounts that must exist in the destination chart.
struct TabelaDuplicacao {
    const char* tabela;
    const char* rotina;
    std::vector<const char*> chave;
    std::vector<const char*> outras;
};

const TabelaDuplicacao& Tabela(TipoExtratoDuplicar tipo) {
    static const TabelaDuplicacao bancario{
        "RELACAOEXTRATOLCTO",
        "Relacionamento Extrato/Lançamentos Bancário e Cartão",
        {"CONTACTB", "DESCRICAOBANCARIA"},
        {"CODIGOHISTCTB", "AVALIARDESCR", "CONTACTBCPART", "CATEGORIALCTOCTB", "DIGEXIBEINFO"}};
    // One movement kind per account: the register's own rule.
    static const TabelaDuplicacao investimento{"CONTACTBINVESTIMENTO",
                                               "Relacionamento Extrato/Lançamentos de Investimentos",
                                               {"CONTACTB", "TIPOINVESTIMENTO"},
                                               {"CODIGOHISTCTB", "CONTACTBCPART", "COMPLHIST"}};
    return tipo == TipoExtratoDuplicar::Investimento ? investimento : bancario;
}

std::string MesmaChave(const TabelaDuplicacao& t, const char* a, const char* b) {
    std::string s;
    for (const auto* c : t.chave)
        s += fmt::format(" AND {1}.{0} = {2}.{0}", c, a, b);
    return s;
}

// Null-safe difference of the other columns; texts ignore letter case.
std::string Diferente(const TabelaDuplicacao& t, const char* a, const char* b) {
    std::string s;
    for (const auto* c : t.outras) {
        const bool texto = std::string_view(c) == "COMPLHIST" || std::string_view(c) == "DIGEXIBEINFO";
        const auto va = texto ? fmt::format("UPPER(COALESCE({}.{}, ''))", a, c)
                              : fmt::format("COALESCE({}.{}, -1)", a, c);
        const auto vb = texto ? fmt::format("UPPER(COALESCE({}.{}, ''))", b, c)
                              : fmt::format("COALESCE({}.{}, -1)", b, c);
        s += fmt::format("{}{} <> {}", s.empty() ? "" : " OR ", va, vb);
    }
    return "(" + s + ")";
}

// Both accounts of the origin row are in the destination's chart.
std::string ContasNoDestino(const char* o) {
    return fmt::format(
        " AND EXISTS (SELECT 1 FROM PLANOESPEC P WHERE P.CODIGOEMPRESA = :pDestino AND P.CONTACTB = "
        "{0}.CONTACTB) AND EXISTS (SELECT 1 FROM PLANOESPEC P WHERE P.CODIGOEMPRESA = :pDestino AND "
        "P.CONTACTB = {0}.CONTACTBCPART)",
        o);
}

std::string Colunas(const TabelaDuplicacao& t, const char* prefixo) {
    std::string s;
    for (const auto& lista : {t.chave, t.outras})
        for (const auto* c : lista)
            s += fmt::format(", {}{}", prefixo, c);
    return s;
}

} // namespace

DuplicarRelacConciliacao::DuplicarRelacConciliacao(fw::Conexao& con, TipoExtratoDuplicar tipo)
    : con_(con), tipo_(tipo) {}

std::string DuplicarRelacConciliacao::Rotina() const {
    return Tabela(tipo_).rotina;
}

// Each distinct account of the origin is looked up once in the destination's chart, not once per row.
bool DuplicarRelacConciliacao::AvisarContasFaltando(const ParametrosDuplicacao& p, int destino,
                                                    fw::TnControleMensagem& msgs, int no) {
    const auto& t = Tabela(tipo_);
    bool faltou = false;
    for (const auto& [coluna, rotulo] : {std::pair{"CONTACTB", "Conta Contábil"},
                                         std::pair{"CONTACTBCPART", "Conta Contábil Contrapartida"}}) {
        const auto rs = con_.ExecuteQuery(
            fmt::format("SELECT O.CONTA FROM (SELECT DISTINCT {0} CONTA FROM {1} WHERE CODIGOEMPRESA = "
                        ":pOrigem) O WHERE NOT EXISTS (SELECT 1 FROM PLANOESPEC P WHERE P.CODIGOEMPRESA = "
                        ":pDestino AND P.CONTACTB = O.CONTA) ORDER BY O.CONTA",
                        coluna, t.tabela),
            {Variant(p.empresaOrigem), Variant(destino)});
        faltou = faltou || rs->RecordCount() > 0;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            msgs.MsgTree(
                fw::TipoMensagem::Informacao2,
                fmt::format("Atenção: A {} {} não foi encontrada na empresa de destino. Os relacionamentos "
                            "que utilizam essa conta não foram duplicados.",
                            rotulo, rs->Valor(i, 0).AsString()),
                no);
    }
    return faltou;
}

// The chart test per row is left out when the destination's chart was just found to hold every account
// of the origin, and the key test when the destination has no row of the kind: both read inside the run's
// transaction, before the write.
ContagemDuplicacao DuplicarRelacConciliacao::DuplicarPara(const ParametrosDuplicacao& p, int destino,
                                                          bool faltouConta) {
    const auto& t = Tabela(tipo_);
    const std::vector<Variant> valores{Variant(destino), Variant(p.empresaOrigem)};
    ContagemDuplicacao c;
    if (p.alterarExistentes)
        c.alterados = con_.ExecuteDirect(
            fmt::format(
                "DELETE FROM {0} WHERE CODIGOEMPRESA = :pDestino AND EXISTS (SELECT 1 FROM {0} O WHERE "
                "O.CODIGOEMPRESA = :pOrigem{1}{2} AND {3})",
                t.tabela, MesmaChave(t, "O", t.tabela), ContasNoDestino("O"), Diferente(t, "O", t.tabela)),
            valores);
    // Ordered by the key so that PostgreSQL walks the key's index: its generic plan counts every company as
    // likely, and with a bare LIMIT it scans the whole table the run keeps filling to find none.
    const auto existentes =
        con_.ExecuteQuery(fmt::format("SELECT 1 FROM {} WHERE CODIGOEMPRESA = :pDestino ORDER BY {} LIMIT 1",
                                      t.tabela, fmt::join(t.chave, ", ")),
                          {Variant(destino)});
    const auto chaveLivre =
        existentes->RecordCount() == 0
            ? std::string()
            : fmt::format(" AND NOT EXISTS (SELECT 1 FROM {} D WHERE D.CODIGOEMPRESA = :pDestino{})",
                          t.tabela, MesmaChave(t, "D", "O"));
    const auto escritos = con_.ExecuteDirect(
        fmt::format(
            "INSERT INTO {0} (CODIGOEMPRESA{1}) SELECT CAST(:pDestino AS SMALLINT){2} FROM {0} O WHERE "
            "O.CODIGOEMPRESA = :pOrigem{3}{4}",
            t.tabela, Colunas(t, ""), Colunas(t, "O."), faltouConta ? ContasNoDestino("O") : "", chaveLivre),
        valores);
    c.inseridos = escritos - c.alterados;
    return c;
}

std::vector<ContagemDuplicacao> DuplicarRelacConciliacao::Executar(const ParametrosDuplicacao& p,
                                                                   fw::TnControleMensagem& msgs, int pai) {
    std::vector<ContagemDuplicacao> contagens;
    const auto origem = con_.ExecuteQuery(
        fmt::format("SELECT COUNT(*) FROM {} WHERE CODIGOEMPRESA = :pOrigem", Tabela(tipo_).tabela),
        {Variant(p.empresaOrigem)});
    if (origem->Valor(0, 0).AsInt64() == 0) return contagens;
    const int raiz =
        msgs.MsgTree(fw::TipoMensagem::Informacao2, fmt::format("Registros Duplicados {}:", Rotina()), pai);
    // The copy writes many times the rows the table held.
    fw::EstatisticasPlanejador estatisticas(con_, Tabela(tipo_).tabela);
    for (const auto& d : p.destinos) {
        const int no = msgs.MsgTree(fw::TipoMensagem::Informacao2,
                                    fmt::format("Empresa Destino: {} - {}", d.empresa, d.nome), raiz);
        const bool faltouConta = AvisarContasFaltando(p, d.empresa, msgs, no);
        const auto c = DuplicarPara(p, d.empresa, faltouConta);
        estatisticas.Escritas(c.inseridos + c.alterados);
        if (c.inseridos > 0)
            msgs.MsgTree(fw::TipoMensagem::Informacao2, fmt::format("Registro Inseridos: {}", c.inseridos),
                         no);
        if (c.alterados > 0)
            msgs.MsgTree(fw::TipoMensagem::Informacao2, fmt::format("Registro Alterados: {}", c.alterados),
                         no);
        if (c.inseridos == 0 && c.alterados == 0)
            msgs.MsgTree(fw::TipoMensagem::Aviso, "Não houve Inclusão ou Alteração de Extratos.", no);
        contagens.push_back(c);
    }
    return contagens;
}

} // namespace vorn
