/*
 * Copies the note references of up to four financial statements from one company to a list of
 * others. Validation turns the parameters into member fields, and the process then reads those
 * fields, so it relies on validation having run. Execution first gathers the permitted
 * destinations and the companies that have the needed configuration, then handles each destination
 * in one transaction. For each ticked statement a destination either qualifies and gets a single
 * insert-select, or gets a warning and is skipped for that statement. Problems end up in the
 * message tree and do not leave the process as exceptions.
 */
#include "core/statements/notes/VornDPDuplicarCfgNotaExplicaRef_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <map>
#include <string_view>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Used for the registration and for the process actions, which must agree on the name.
constexpr const char* kClasseDPDuplicarCfgNotaExplicaRef = "TVornDPDuplicarCfgNotaExplicaRef";

// The aliases are the names ValidarDado looks up, and the values 0 to 3 of the check list are the
// ones it compares, so a change here needs the same change there. The default "0" of the last item
// keeps what a destination already has.
const fw::DeclaracaoProcesso kDeclDPDuplicarCfgNotaExplicaRef{
    .caption = "Duplicar Notas Explicativas - Demonstrações Contábeis",
    .itens = {{.alias = "pCodigoEmpresaOrigem",
               .caption = "Empresa Origem",
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pCodigoEmpresaDestino",
               .caption = "Empresa Destino",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pTipoDemonstracao",
               .caption = "Demonstração",
               .tipo = fw::TipoItemParam::CheckList,
               .requerido = true,
               .listaValores = "DRE=0;Balanço Patrimonial=1;DMPL=2;DLPA=3"},
              {.alias = "pAtualizarDadosDestino",
               .caption = "Alterar Dados de Destino",
               .dicionario = "DICSIMNAO",
               .padrao = "0"}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\50 Notas Explicativas",
               .caption = "Duplicar Notas Explicativas - Demonstrações Contábeis",
               .ordem = 70}},
};

// A statement's reference table, its key besides the company, and the source rows still offered: the
// account in the source chart, the column in the source's DMPL configuration, the line in its DRE plan.
struct CopiaNotaExplicaRef {
    // Name of the table read and written; it repeats the map key.
    const char* tabela;
    // Comma-separated columns, used both in the insert list and in the conflict target. Together
    // with CODIGOEMPRESA they need a unique key in the table, or the database rejects the ON
    // CONFLICT clause.
    const char* chave;
    // Begins at "from" and must call the reference table N, because Copiar puts that prefix on the
    // key columns and on the company condition.
    const char* origem;
};

// Built on the first call and kept for the life of the program; the string_view keys point to
// literals, so they stay valid. The inner joins drop references whose account, column or plan the
// source no longer has. If the source holds DRE references for plans 1 and 2 and is now configured
// for plan 2, just those of plan 2 are copied.
const std::map<std::string_view, CopiaNotaExplicaRef>& CopiasNotaExplicaRef() {
    static const std::map<std::string_view, CopiaNotaExplicaRef> copias{
        {"NOTAEXPLICAREFDRE",
         {"NOTAEXPLICAREFDRE", "CODIGODRE, CONTADRE",
          "from NOTAEXPLICAREFDRE N join CFGPLANOESPEC C on C.CODIGOEMPRESA = N.CODIGOEMPRESA and "
          "C.CODIGODRE = "
          "N.CODIGODRE"}},
        {"NOTAEXPLICAREFBALPAT",
         {"NOTAEXPLICAREFBALPAT", "CONTACTB",
          "from NOTAEXPLICAREFBALPAT N join PLANOESPEC P on P.CODIGOEMPRESA = N.CODIGOEMPRESA and P.CONTACTB "
          "= "
          "N.CONTACTB"}},
        {"NOTAEXPLICAREFDMPL",
         {"NOTAEXPLICAREFDMPL", "CODIGOTIPOCONTA, CODIGOITEMCONTA",
          "from NOTAEXPLICAREFDMPL N join CFGDMPL C on C.CODIGOEMPRESA = N.CODIGOEMPRESA and "
          "C.CODIGOTIPOCONTA = "
          "N.CODIGOTIPOCONTA and C.CODIGOITEMCONTA = N.CODIGOITEMCONTA"}},
        {"NOTAEXPLICAREFDLPA",
         {"NOTAEXPLICAREFDLPA", "CONTACTB",
          "from NOTAEXPLICAREFDLPA N join PLANOESPEC P on P.CODIGOEMPRESA = N.CODIGOEMPRESA and P.CONTACTB = "
          "N.CONTACTB"}},
    };
    return copias;
}

// The query must return the company in its first column. The set is there for the quick membership
// tests made for each destination.
std::set<int> EmpresasDuplicarCfgNotaExplicaRef(fw::Conexao& con, const std::string& sql) {
    std::set<int> empresas;
    const auto rs = fw::ExecutarSQL(con, sql);
    for (const auto& l : rs->Linhas())
        empresas.insert(l[0].AsInt());
    return empresas;
}

} // namespace

TVornDPDuplicarCfgNotaExplicaRef::TVornDPDuplicarCfgNotaExplicaRef(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDuplicarCfgNotaExplicaRef) {}

void TVornDPDuplicarCfgNotaExplicaRef::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto origem = fw::Trim(Param("pCodigoEmpresaOrigem").GetAsString());
    // A blank source becomes -1, the same value the field starts with.
    FCodigoEmpresaOrig = origem.empty() ? -1 : fw::InteiroOuZero(origem);
    FCodigoEmpresaDest = fw::Trim(Param("pCodigoEmpresaDestino").GetAsString());
    // The destination list becomes SQL through the interval filter: malformed text is refused here.
    fw::ParseIntervalo(FCodigoEmpresaDest);
    const auto tipos = fw::StrToStrArray(fw::Trim(Param("pTipoDemonstracao").GetAsString()), ";");
    // Compares whole trimmed entries, not parts of the text. "0;2" splits into "0" and "2", which
    // ticks DRE and DMPL and clears the other two. Each flag is assigned on every validation, so
    // ticks from an earlier run do not linger.
    const auto marcado = [&](std::string_view valor) {
        for (const auto& t : tipos)
            if (fw::Trim(t) == valor) return true;
        return false;
    };
    FDuplicarDRE = marcado("0");
    FDuplicarBalPat = marcado("1");
    FDuplicarDMPL = marcado("2");
    FDuplicarDLPA = marcado("3");
    FAlterarDadosDestino = fw::Trim(Param("pAtualizarDadosDestino").GetAsString()) == "1";
}

// Works in two stages with separate error handling: a failure while loading stops before any
// write, and a failure while copying undoes the copies.
void TVornDPDuplicarCfgNotaExplicaRef::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    auto& mensagens = GetMsgTreeLista();
    std::vector<int> destinos;
    std::set<int> comPlano, comDMPL;
    try {
        // Companies configured for accounting only.
        const auto rs = fw::ExecutarSQL(con, "select E.CODIGOEMPRESA from EMPRESA E join CFGEMPRESACTB C on "
                                             "E.CODIGOEMPRESA = C.CODIGOEMPRESA where " +
                                                 fw::FilterInterval("E.CODIGOEMPRESA", FCodigoEmpresaDest) +
                                                 " order by E.CODIGOEMPRESA");
        // Destinations the session has no permission for are left out without a message.
        for (const auto& l : rs->Linhas())
            if (sessao.EmpresaPermitida(l[0].AsInt64())) destinos.push_back(l[0].AsInt());
        // Read once for all destinations, so Duplicar needs no query per company for these two
        // tests.
        comPlano =
            EmpresasDuplicarCfgNotaExplicaRef(con, "select distinct C.CODIGOEMPRESA from PLANOESPEC C");
        comDMPL = EmpresasDuplicarCfgNotaExplicaRef(con, "select distinct C.CODIGOEMPRESA from CFGDMPL C");
        mensagens.AddConfirmacao("Carregamento de Contas concluído!");
    } catch (const std::exception&) {
        mensagens.AddErro("Ocorreu um erro ao carregar as informações. Duplicação Cancelada!");
        return;
    }
    // All destinations are claimed before the transaction opens, so a conflict on the last one is
    // found before the first is copied.
    try {
        // Another run of this process on one of these companies refuses this one before anything is written.
        for (const int destino : destinos)
            TomarEmpresaDaExecucao(destino);
        fw::Transacao transacao(con);
        for (const int destino : destinos)
            Duplicar(destino, comPlano, comDMPL);
        // Reached after each destination went through. If company 10 is copied and company 20
        // fails, the rows of company 10 are undone too. A warning is no failure and does not hold
        // back the commit.
        transacao.Confirmar();
    } catch (const std::exception& e) {
        // The transaction object was destroyed on leaving the try block, so the undo comes before
        // these messages.
        mensagens.AddErro("Ocorreu um erro ao duplicar as informações. Duplicação Cancelada!");
        mensagens.AddErro(e.what());
        return;
    }
    // Also shown when no destination is left after the filters; nothing has been written then.
    mensagens.AddConfirmacao("Operação Concluída!");
}

// The four statements are decided one by one, so a warning on one does not stop the others for the
// same company.
void TVornDPDuplicarCfgNotaExplicaRef::Duplicar(int destino, const std::set<int>& comPlano,
                                                const std::set<int>& comDMPL) {
    auto& mensagens = GetMsgTreeLista();
    const auto aviso = [&](const char* texto) {
        mensagens.AddAviso(fmt::format("Empresa {}: {}", destino, texto));
    };
    if (FDuplicarDRE) {
        // A DRE line is one of a plan: the references only mean something under the same plan.
        auto& sql = GetSessao().SQL();
        const auto plano = [&](int empresa) {
            return sql.PegarValorCampo("CFGPLANOESPEC", "CODIGODRE", "CODIGOEMPRESA = :pEmpresa",
                                       {Variant(empresa)});
        };
        const auto origem = plano(FCodigoEmpresaOrig);
        const auto doDestino = plano(destino);
        // A company without a plan yields null, which counts as a different plan even when both
        // sides lack one. Source 2 and destination 2 copy; destination 3, or none, gets the
        // warning.
        if (!origem.IsNull() && !doDestino.IsNull() && origem.AsInt64() == doDestino.AsInt64())
            Copiar("NOTAEXPLICAREFDRE", destino);
        else
            aviso(kMsgDuplicarNotaRefDREOutroPlano);
    }
    if (FDuplicarBalPat) {
        // The test asks whether the destination has a chart at all, meaning at least one row in
        // PLANOESPEC.
        if (comPlano.contains(destino))
            Copiar("NOTAEXPLICAREFBALPAT", destino);
        else
            aviso("Configuração do Balanço Patrimonial não pode ser duplicada. Empresa destino não possui "
                  "Plano "
                  "Específico configurado.");
    }
    if (FDuplicarDMPL) {
        if (comDMPL.contains(destino))
            Copiar("NOTAEXPLICAREFDMPL", destino);
        else
            aviso("Configuração da DMPL não pode ser duplicada. Empresa não possui configuração para DMPL.");
    }
    // Shares the chart test with the balance sheet, since both reference tables are keyed by
    // CONTACTB.
    if (FDuplicarDLPA) {
        if (comPlano.contains(destino))
            Copiar("NOTAEXPLICAREFDLPA", destino);
        else
            aviso("Configuração da DLPA não pode ser duplicada. Empresa destino não possui Plano Específico "
                  "configurado.");
    }
}

// One statement for both databases: an insert of the source's rows that keeps or replaces a destination
// row with the same key.
void TVornDPDuplicarCfgNotaExplicaRef::Copiar(const char* tabela, int destino) {
    // A name not in the map throws here, which cancels the whole run through the handler in
    // ExecutarProcesso.
    const auto& c = CopiasNotaExplicaRef().at(tabela);
    std::string chaveOrigem;
    // Turns "CODIGODRE, CONTADRE" into ", N.CODIGODRE, N.CONTADRE". The leading comma is needed
    // because the list follows the destination number in the select, and the column order must
    // match the insert list.
    for (const auto& campo : fw::StrToStrArray(c.chave, ","))
        chaveOrigem += ", N." + fw::Trim(campo);
    // The destination number replaces the source's company in the selected rows, and the cast
    // gives the bound parameter a type. If source and destination are the same company, each row
    // conflicts with itself and keeps its value in either mode.
    const auto sql = fmt::format(
        "insert into {0} (CODIGOEMPRESA, {1}, NOTAEXPLICAREF) select cast(:pDestino as integer){2}, "
        "N.NOTAEXPLICAREF {3} where "
        "N.CODIGOEMPRESA = :pOrigem on conflict (CODIGOEMPRESA, {1}) do {4}",
        c.tabela, c.chave, chaveOrigem, c.origem,
        FAlterarDadosDestino ? "update set NOTAEXPLICAREF = excluded.NOTAEXPLICAREF" : "nothing");
    // The values are given by position, in the order the two parameters appear in the text:
    // destination, then source.
    GetSessao().GetConexao().ExecuteDirect(sql, {Variant(destino), Variant(FCodigoEmpresaOrig)});
}

static const fw::RegistrarClasse<TVornDPDuplicarCfgNotaExplicaRef> regDPDuplicarCfgNotaExplicaRef{
    kClasseDPDuplicarCfgNotaExplicaRef, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplicarCfgNotaExplicaRef, kClasseDPDuplicarCfgNotaExplicaRef)};

} // namespace vorn
