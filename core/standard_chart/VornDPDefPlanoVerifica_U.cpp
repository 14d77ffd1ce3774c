/*
 * Searches the ledger entries of one or more companies for postings to an account with only one
 * side filled, and writes each one found to the message tree. The account's role picks the texts
 * or ends the run at once. Empresas then gives the companies, VerificarEmpresa resolves the
 * account to analytic ones, and ListarSemContrapartida queries and reports. No method returns its
 * findings: the closing messages are chosen by counting what is in the tree.
 */
#include "core/standard_chart/VornDPDefPlanoVerifica_U.h"

#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <charconv>

namespace vorn {

namespace {

// pTipoProcesso decides which code is read: 1 uses pCodigoPadrao, another value uses
// pCodigoEmpresa. None of the items is visible on the panel.
const fw::DeclaracaoProcesso kDeclDPDefPlanoVerifica{
    .caption = "Verificações para Definição de Contas",
    .itens = {{.alias = "pTipoProcesso",
               .tipo = fw::TipoItemParam::Combo,
               .visivel = false,
               .listaValores = "DefPlanoPadrao=1;DefPlanoEspec=2"},
              {.alias = "pCodigoPadrao", .dicionario = "CODIGOPADRAO", .visivel = false},
              {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .visivel = false},
              // The standard chart's account when the definitions checked are the standard chart's.
              {.alias = "pContaCtb", .dicionario = "CONTACTB", .visivel = false, .conferirConsulta = false},
              {.alias = "pTipoConta",
               .caption = "Tipo Conta",
               .tipo = fw::TipoItemParam::Texto,
               .visivel = false}},
};

struct Verificacao {
    std::string titulo;
    std::string fechamento;
};

// Empty for a role without this check, such as 9 or 23, while 10 and 22 are both included. The
// caller ends the run on empty, so a further role needs its texts here before it can be searched.
std::optional<Verificacao> VerificacaoDoTipo(std::int64_t tipo) {
    constexpr const char* kDLPA = "É necessário acertar estes lançamentos para impressão correta do DLPA.";
    if (tipo == 4)
        return Verificacao{"Procurando lançamentos de partida simples para Conta Lucro Acumulado...", kDLPA};
    if (tipo == 5)
        return Verificacao{"Procurando lançamentos de partida simples para Conta Prejuízo Acumulado...",
                           kDLPA};
    if (tipo >= 10 && tipo <= 22)
        return Verificacao{"Procurando lançamentos de partida simples para DMPL...",
                           "É necessário acertar estes lançamentos para impressão correta do DMPL."};
    return std::nullopt;
}

} // namespace

TVornDPDefPlanoVerifica::TVornDPDefPlanoVerifica(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDefPlanoVerifica) {}

std::int64_t TVornDPDefPlanoVerifica::ParamInteiro(std::string_view alias) {
    const auto texto = Param(alias).GetAsString();
    std::int64_t valor = 0;
    const auto* fim = texto.data() + texto.size();
    // from_chars skips no blanks and stops at the first foreign character, so the whole text must
    // be consumed: "12" gives 12, "12a" stops short of the end and " 12" fails at once. A number
    // too large for 64 bits sets erro and is refused as well.
    const auto [ptr, erro] = std::from_chars(texto.data(), fim, valor);
    if (texto.empty() || erro != std::errc{} || ptr != fim)
        throw fw::EnParam(std::string(alias), fmt::format("Código inválido: \"{}\"", texto));
    return valor;
}

void TVornDPDefPlanoVerifica::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const auto verificacao = VerificacaoDoTipo(ParamInteiro("pTipoConta"));
    if (!verificacao) {
        MsgTree(4, "A verificação de problemas não deve ser utilizada para este tipo de conta.");
        return;
    }
    MsgTree(2, verificacao->titulo);
    for (const int empresa : Empresas()) {
        VerificarCancelamento();
        VerificarEmpresa(empresa);
    }
    // The title sent above is the one child expected when nothing was found. A further top-level
    // message sent before this point would be counted as a problem, so adding one means changing
    // this test too.
    if (ControleMensagem().Filhos().size() == 1) {
        MsgTree(5, "Nenhum problema encontrado...");
        return;
    }
    MsgTree(4, "Existem lançamentos de partida simples para este tipo especial de conta contábil.");
    MsgTree(4, verificacao->fechamento);
    MsgTree(4, "Para maiores informações consulte a documentação do módulo Contabilidade.");
}

// The companies following the standard chart, or the company given.
std::vector<int> TVornDPDefPlanoVerifica::Empresas() {
    // The single company is returned without a lookup. The list for a standard chart can be empty,
    // and the run then closes with no problem found.
    if (ParamInteiro("pTipoProcesso") != 1) return {static_cast<int>(ParamInteiro("pCodigoEmpresa"))};
    auto rs = fw::ExecutarSQL(GetSessao().GetConexao(),
                              "select CODIGOEMPRESA from CFGEMPRESACTB where CODIGOPADRAO = :pCodigoPadrao "
                              "order by CODIGOEMPRESA",
                              {fw::Variant(ParamInteiro("pCodigoPadrao"))});
    std::vector<int> empresas;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        empresas.push_back(rs->Valor(i, 0).AsInt());
    return empresas;
}

void TVornDPDefPlanoVerifica::VerificarEmpresa(int empresa) {
    auto& sql = GetSessao().SQL();
    const std::int64_t conta = ParamInteiro("pContaCtb");
    const bool padrao = ParamInteiro("pTipoProcesso") == 1;
    // Only the classification and type depend on the chart chosen; the entries searched are the
    // company's in both cases. With a standard chart, an analytic account is therefore looked up
    // in each company under the same CONTACTB.
    const auto dados =
        padrao ? sql.PegarValoresCampo("PLANOPADRAO", "CLASSIFCONTA, TIPOCONTA",
                                       "CODIGOPADRAO = :pPadrao AND CONTACTB = :pConta",
                                       {fw::Variant(ParamInteiro("pCodigoPadrao")), fw::Variant(conta)})
               : sql.PegarValoresCampo("PLANOESPEC", "CLASSIFCONTA, TIPOCONTA",
                                       "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                                       {fw::Variant(empresa), fw::Variant(conta)});
    // Unless both fields came back and the type is filled, there is nothing to search, and the
    // company passes without a message.
    if (dados.size() != 2 || dados[1].IsNull()) return;
    if (dados[1].AsInt() == 2) {
        ListarSemContrapartida(empresa, conta);
        return;
    }
    if (dados[1].AsInt() != 1) return;
    // The dot before the wildcard keeps the search inside the branch: 1.2 becomes 1.2.%, which
    // matches 1.2.01 but neither 1.20 nor 1.2 itself. Synthetic accounts in between are left out
    // by the type, while analytic ones match at whatever depth.
    auto analiticas =
        fw::ExecutarSQL(GetSessao().GetConexao(),
                        "select CONTACTB from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa and "
                        "TIPOCONTA = 2 and CLASSIFCONTA like :pClassifConta order by CLASSIFCONTA",
                        {fw::Variant(empresa), fw::Variant(dados[0].AsString() + ".%")});
    for (std::size_t i = 0; i < analiticas->RecordCount(); ++i)
        ListarSemContrapartida(empresa, analiticas->Valor(i, 0).AsInt64());
}

void TVornDPDefPlanoVerifica::ListarSemContrapartida(int empresa, std::int64_t conta) {
    // An entry is listed when this account is on one side and the other side is null. The account
    // is passed once, although the query uses :pContaCtb twice.
    auto rs = fw::ExecutarSQL(GetSessao().GetConexao(),
                              "select CHAVELCTOCTB from LCTOCTB where CODIGOEMPRESA = :pCodigoEmpresa and "
                              "((CONTACTBCRED = :pContaCtb and CONTACTBDEB is null) or "
                              "(CONTACTBDEB = :pContaCtb and CONTACTBCRED is null)) order by CHAVELCTOCTB",
                              {fw::Variant(empresa), fw::Variant(conta)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        MsgTree(0, fmt::format("Lançamento sem contra partida! Empresa: {:04}  Conta Contábil: {}  Chave: {}",
                               empresa, conta, rs->Valor(i, 0).AsString()));
}

static const fw::RegistrarClasse<TVornDPDefPlanoVerifica> regDPDefPlanoVerifica{
    "TVornDPDefPlanoVerifica", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDefPlanoVerifica, "TVornDPDefPlanoVerifica")};

} // namespace vorn
