/*
 * Copies the bank description relations of one company to others, after checking that the copy can
 * work. ValidarDado reads the panel through LerParametros and then tests the origin, the
 * destinations, the standard chart, the initial configuration and the origin's relations, stopping
 * at the first refusal. ExecutarProcesso asks for confirmation, reads the panel again and runs one
 * DuplicarRelacConciliacao per selected kind inside a single transaction. Nothing is kept in
 * members between the two steps, so both depend on the panel values alone.
 */
#include "reconciliation/statement_engine/VornDPDuplicarRelacConciliacao_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::Variant;

// Serves as the registration name, the owner of the panel actions and the prefix of the
// confirmation dialog's key, so the three stay equal.
constexpr const char* kClasseDPDuplicarRelac = "TVornDPDuplicarRelacConciliacao";
// These aliases tie the declaration to the Param lookups and to the refusals that point at an
// item; change them here and not in a literal.
constexpr const char* kOrigemDPDuplicarRelac = "pEmpresaOrigem";
constexpr const char* kDestinoDPDuplicarRelac = "pEmpresaDestino";
constexpr const char* kTipoDPDuplicarRelac = "pDuplicarRelacionamentos";
constexpr const char* kAlterarDPDuplicarRelac = "pAlterarExistentes";

// The keys in listaValores are the texts Tipos compares, and the SimNao item is read as true on
// "1" alone. Changing a key means changing its reader.
const fw::DeclaracaoProcesso kDeclDPDuplicarRelac{
    .caption = "Duplicar Descrições Bancárias para Conciliação",
    .itens = {{.alias = kOrigemDPDuplicarRelac,
               .caption = "Empresa Origem",
               .hint = "Informe a empresa origem para buscar as descrições bancárias para conciliação",
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = kDestinoDPDuplicarRelac,
               .caption = "Empresa Destino",
               .hint = "Informe as empresas destino para duplicar as descrições bancárias para conciliação",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = kTipoDPDuplicarRelac,
               .caption = "Duplicar Relacionamentos",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "0",
               .requerido = true,
               .listaValores =
                   "Ambas=0;Extrato/Lançamentos Bancário e Cartão=1;Extrato/Lançamentos Investimentos=2"},
              {.alias = kAlterarDPDuplicarRelac,
               .caption = "Deseja Alterar Existentes?",
               .tipo = fw::TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true}},
    .menus = {{.categoria = "00 Áreas de Trabalho\\00 Conciliação Bancária e Financeira\\10 Configurações",
               .caption = "Duplicar Relacionamentos",
               .ordem = 60}},
};

// Repeats the captions of the combo for the message about missing relations, so the user sees the
// same wording as in the panel.
std::string CaptionTipo(TipoExtratoDuplicar tipo) {
    return tipo == TipoExtratoDuplicar::Investimento ? "Extrato/Lançamentos Investimentos"
                                                     : "Extrato/Lançamentos Bancário e Cartão";
}

// A name quoted as the messages show it, without the double quotes a name may carry.
std::string Citado(std::string texto) {
    // Double quotes are dropped and single quotes doubled, so Bar "D'Ouro" comes out as 'Bar
    // D''Ouro'.
    std::erase(texto, '"');
    std::string s = "'";
    // Going byte by byte does not break accented UTF-8 letters, because the quote's byte never
    // occurs inside a multibyte character.
    for (const char c : texto)
        s += c == '\'' ? std::string("''") : std::string(1, c);
    return s + "'";
}

} // namespace

TVornDPDuplicarRelacConciliacao::TVornDPDuplicarRelacConciliacao(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDuplicarRelac) {}

// Turns the combo key into the kinds to process, in the order they are validated and copied. "1"
// gives the bank and card kind, "2" gives investments, and other text, including the default "0",
// gives both.
std::vector<TipoExtratoDuplicar> TVornDPDuplicarRelacConciliacao::Tipos() {
    const auto texto = fw::Trim(Param(kTipoDPDuplicarRelac).GetAsString());
    if (texto == "1") return {TipoExtratoDuplicar::BancarioCartao};
    if (texto == "2") return {TipoExtratoDuplicar::Investimento};
    return {TipoExtratoDuplicar::BancarioCartao, TipoExtratoDuplicar::Investimento};
}

// The destination list is parsed into codes, matched against the companies, and each code bound.
ParametrosDuplicacao TVornDPDuplicarRelacConciliacao::LerParametros() {
    ParametrosDuplicacao p;
    // Blank or unparsable text becomes 0 instead of an error here; ValidarDado then refuses any
    // origin that is not positive, with one message for all these cases.
    const auto origem = fw::Trim(Param(kOrigemDPDuplicarRelac).GetAsString());
    try {
        p.empresaOrigem = origem.empty() ? 0 : std::stoi(origem);
    } catch (const std::exception&) {
        p.empresaOrigem = 0;
    }
    const auto selecao = fw::Trim(Param(kDestinoDPDuplicarRelac).GetAsString());
    // Called only for its syntax check, the result being dropped. A malformed selection is
    // reported against the destination item before any company is compared with it.
    try {
        fw::ParseIntervalo(selecao);
    } catch (const fw::EFiltroInvalido& e) {
        throw fw::EnParam(kDestinoDPDuplicarRelac, e.what());
    }
    // The selection may hold ranges, so it is tested against the companies that exist rather than
    // expanded. A code without a row in EMPRESA is therefore passed over silently, and destinos
    // ends up in ascending code order.
    const auto empresas = GetSessao().GetConexao().ExecuteQuery(
        "SELECT CODIGOEMPRESA, NOMEEMPRESA FROM EMPRESA ORDER BY CODIGOEMPRESA");
    for (std::size_t i = 0; i < empresas->RecordCount(); ++i) {
        const int empresa = empresas->Valor(i, 0).AsInt();
        if (!fw::CheckInInclusion(selecao, empresa)) continue;
        // One selected company without access refuses the whole selection; it is not skipped, so
        // the user never gets a partial copy without notice.
        if (!GetSessao().EmpresaPermitida(empresa)) throw fw::ESemAcessoEmpresa(empresa);
        // A null company name becomes an empty text, since the name is only used to build
        // messages.
        p.destinos.push_back(
            {empresa, empresas->Valor(i, 1).IsNull() ? "" : empresas->Valor(i, 1).AsString()});
    }
    p.alterarExistentes = fw::Trim(Param(kAlterarDPDuplicarRelac).GetAsString()) == "1";
    return p;
}

// The base checks run first, then the tests go from the panel values to the database. Later
// helpers rely on the earlier ones: they expect a positive origin and at least one destination.
void TVornDPDuplicarRelacConciliacao::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto p = LerParametros();
    if (p.empresaOrigem <= 0) throw fw::EnParam(kOrigemDPDuplicarRelac, "Empresa de origem inválida!");
    if (!GetSessao().EmpresaPermitida(p.empresaOrigem)) throw fw::ESemAcessoEmpresa(p.empresaOrigem);
    // Reached when the selection is well formed but matches no existing company.
    if (p.destinos.empty())
        throw fw::EnParam(kDestinoDPDuplicarRelac, "Nenhuma empresa de destino encontrada!");
    ValidarMesmoPlano(p);
    ValidarConfiguracoesIniciais(p);
    const auto tipos = Tipos();
    // With both kinds selected, each must have relations in the origin. The message for a single
    // kind would mislead here, so it is replaced by one that mentions both routines.
    if (tipos.size() > 1) {
        for (const auto tipo : tipos)
            try {
                ValidarRelacoesOrigem(p, tipo);
            } catch (const fw::ENError&) {
                throw fw::ENError(
                    "Atenção: Não foi possível realizar a duplicação, dos relacionamentos da rotina de "
                    "Relacionamento de Extrato/Lançamentos Bancários e Cartão ou Relacionamento "
                    "Extrato/Lançamentos de Investimento, pois não há relacionamentos configurados.");
            }
    } else {
        ValidarRelacoesOrigem(p, tipos.front());
    }
}

// Compares the standard chart of each destination with the origin's and stops at the first
// difference, without naming the company.
void TVornDPDuplicarRelacConciliacao::ValidarMesmoPlano(const ParametrosDuplicacao& p) {
    auto& con = GetSessao().GetConexao();
    const auto padrao = [&](int empresa) {
        const auto rs = con.ExecuteQuery(
            "SELECT COALESCE(CODIGOPADRAO, 0) FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa",
            {Variant(empresa)});
        // A company without a configuration row counts as 0, the same as a null CODIGOPADRAO. Thus
        // an origin with 0 matches a destination with no row, but not one with chart 3.
        return rs->RecordCount() == 0 ? std::int64_t{0} : rs->Valor(0, 0).AsInt64();
    };
    const auto origem = padrao(p.empresaOrigem);
    for (const auto& d : p.destinos)
        if (padrao(d.empresa) != origem)
            throw fw::ENError("Atenção: Não foi possível realizar a duplicação, pois as empresas não "
                              "utilizam o mesmo plano de "
                              "contas. Para que a duplicação ocorra corretamente, as empresas devem utilizar "
                              "o mesmo \"Plano de "
                              "Contas Padrão\". Para verificar essa informação, acesse a rotina de "
                              "Configuração da Empresa e "
                              "confira o plano de contas que está sendo utilizado!");
}

// Collects every unprepared destination before refusing, so the user can correct them all in one
// go.
void TVornDPDuplicarRelacConciliacao::ValidarConfiguracoesIniciais(const ParametrosDuplicacao& p) {
    auto& con = GetSessao().GetConexao();
    std::string faltando;
    for (const auto& d : p.destinos) {
        // Two scalar subqueries give exactly one row even when both tables are empty for the
        // company, so the values can be read without a row count check.
        const auto rs = con.ExecuteQuery("SELECT (SELECT COUNT(*) FROM CFGCONCILIACAOBANCARIA C WHERE "
                                         "C.CODIGOEMPRESA = :pEmpresa), (SELECT "
                                         "COUNT(*) FROM BANCOCONTA B WHERE B.CODIGOEMPRESA = :pEmpresa)",
                                         {Variant(d.empresa)});
        // Both counts must be above zero: a company with 1 configuration and 0 bank accounts is
        // still listed. Names are joined by commas, and the whole list is quoted once, as in 'A,
        // B'.
        if (rs->Valor(0, 0).AsInt64() == 0 || rs->Valor(0, 1).AsInt64() == 0)
            faltando += (faltando.empty() ? "" : ", ") + d.nome;
    }
    if (!faltando.empty())
        throw fw::ENError(fmt::format(
            "Atenção: Não foi possível realizar a duplicação, pois a empresa de destino {} não possui as "
            "configurações iniciais necessárias para utilização da rotina. Para prosseguir, verifique se "
            "foram "
            "realizadas as configurações para importação e o vínculo das contas bancárias com as contas "
            "contábeis.",
            Citado(faltando)));
}

// Checks one kind only; ValidarDado calls it once for each kind selected. The name of the origin
// is fetched only on the failure path.
void TVornDPDuplicarRelacConciliacao::ValidarRelacoesOrigem(const ParametrosDuplicacao& p,
                                                            TipoExtratoDuplicar tipo) {
    auto& con = GetSessao().GetConexao();
    // The table name goes into the SQL text because a bind parameter cannot stand for a table. It
    // comes from these two literals and never from the panel.
    const char* tabela =
        tipo == TipoExtratoDuplicar::Investimento ? "CONTACTBINVESTIMENTO" : "RELACAOEXTRATOLCTO";
    const auto rs =
        con.ExecuteQuery(fmt::format("SELECT COUNT(*) FROM {} WHERE CODIGOEMPRESA = :pEmpresa", tabela),
                         {Variant(p.empresaOrigem)});
    if (rs->Valor(0, 0).AsInt64() > 0) return;
    const auto nome = con.ExecuteQuery("SELECT NOMEEMPRESA FROM EMPRESA WHERE CODIGOEMPRESA = :pEmpresa",
                                       {Variant(p.empresaOrigem)});
    // If the company row is not found, its code takes the place of the name in the message.
    throw fw::ENError(fmt::format(
        "Atenção: Não foi possível realizar a duplicação, pois a empresa de origem {} não possui "
        "relacionamentos "
        "configurados na rotina de Relacionamento de {}. Para prosseguir, acesse essa rotina e realize as "
        "configurações necessárias ou selecione outra empresa que já possua as configurações.",
        Citado(nome->RecordCount() ? nome->Valor(0, 0).AsString() : std::to_string(p.empresaOrigem)),
        Citado(CaptionTipo(tipo))));
}

void TVornDPDuplicarRelacConciliacao::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // The result is the position of the chosen button, so 0 means "Sim" and anything else cancels
    // before the transaction is opened.
    if (fw::nMessageDlg(
            "Atenção: Ao executar esta rotina, certifique-se de que a empresa de destino utilize "
            "exatamente o mesmo relacionamento, incluindo os códigos e descrições das contas contábeis, "
            "bem como o código do histórico. Deseja continuar?",
            fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
            std::string(kClasseDPDuplicarRelac) + ".Confirmar") != 0) {
        Msg(fw::TipoMensagem::Erro, "Operação Cancelada!");
        return;
    }
    // Read again from the panel, which also repeats the access check on each destination.
    const auto p = LerParametros();
    auto& con = GetSessao().GetConexao();
    // All or nothing: a failure undoes every company and kind, and says so.
    fw::Transacao transacao(con);
    // Each kind gets its own copier on the same connection, so all of them work inside the
    // transaction above.
    for (const auto tipo : Tipos())
        DuplicarRelacConciliacao(con, tipo).Executar(p, ControleMensagem(), fw::TnControleMensagem::Raiz);
    // Must come after the loop: confirming inside it would make the first kind permanent even if
    // the second one failed.
    transacao.Confirmar();
    Msg(fw::TipoMensagem::Sucesso, "Duplicidade de relacionamentos concluído com sucesso!");
}

static const fw::RegistrarClasse<TVornDPDuplicarRelacConciliacao> regDPDuplicarRelacConciliacao{
    kClasseDPDuplicarRelac, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplicarRelac, kClasseDPDuplicarRelac)};

} // namespace vorn
