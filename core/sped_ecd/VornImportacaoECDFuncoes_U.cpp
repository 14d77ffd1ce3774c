/*
 * Answers the import's questions about a company's chart and starts the processes that update or
 * delete that chart. The lookups go through two helpers, one for a single value and one for the
 * existence of a row, and each method turns a null into its own default. Classifications and
 * account fields are worked out in memory from the masks and account data given. The two processes
 * run in data modules made for the call, and their failures come back as ENError.
 */
#include "core/sped_ecd/VornImportacaoECDFuncoes_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <cctype>

namespace vorn::ecd {
namespace {

using fw::Variant;

// The value may come back null, so each caller tests IsNull before converting it.
Variant ValorFuncoesECD(fw::Conexao& con, std::string_view tabela, std::string_view campo,
                        std::string_view condicao, const fw::Valores& valores) {
    return fw::TnDMSQLDataSet(con).PegarValorCampo(tabela, campo, condicao, valores);
}

// CODIGOEMPRESA is the column asked for in every table, so this serves only tables that have it.
bool TemFuncoesECD(fw::Conexao& con, std::string_view tabela, std::string_view condicao,
                   const fw::Valores& valores) {
    return fw::TnDMSQLDataSet(con).PegarTemRegistro(tabela, "CODIGOEMPRESA", condicao, valores);
}

constexpr const char* kCondEmpresaFuncoesECD = "CODIGOEMPRESA = :pCodigoEmpresa";

std::string TextoMensagensFuncoesECD(fw::TnDMPowerParam& processo) {
    return fw::Trim(processo.ControleMensagem().ParaTexto());
}

} // namespace

std::string TnImpECDFuncoes::GetCodigoPadraoEmpresa(fw::Conexao& con, int empresa) {
    const auto v = ValorFuncoesECD(con, "CFGEMPRESACTB", "CODIGOPADRAO", kCondEmpresaFuncoesECD, {empresa});
    return v.IsNull() ? std::string() : fw::Trim(v.AsString());
}

std::optional<fw::Data> TnImpECDFuncoes::GetDataSaldoInicial(fw::Conexao& con, int empresa) {
    const auto v =
        ValorFuncoesECD(con, "CFGEMPRESACTB", "DATAINICIALEXERC", kCondEmpresaFuncoesECD, {empresa});
    if (v.IsNull()) return std::nullopt;
    // A fiscal year starting on 15/01/2024 goes back to 01/01/2024 and then one day, giving
    // 31/12/2023.
    return v.AsData().PrimeiroDiaMes().AddDias(-1);
}

bool TnImpECDFuncoes::UtilizaCentroCusto(fw::Conexao& con, int empresa) {
    const auto v =
        ValorFuncoesECD(con, "CFGEMPRESACTB", "UTILCENTROCUSTO", kCondEmpresaFuncoesECD, {empresa});
    // Only "1" counts as yes; null, empty or any other text is no.
    return !v.IsNull() && fw::Trim(v.AsString()) == "1";
}

int TnImpECDFuncoes::GetCodigoGruPessoa(fw::Conexao& con, int empresa) {
    const auto v =
        ValorFuncoesECD(con, "CFGPLANOESPEC", "CODIGOGRUPESSOA", kCondEmpresaFuncoesECD, {empresa});
    // 0 stands for no person group, whether the row or its value is missing.
    return v.IsNull() ? 0 : v.AsInt();
}

std::optional<std::array<double, 4>> TnImpECDFuncoes::GetConfigGruPessoa(fw::Conexao& con, int grupo) {
    const auto v = fw::TnDMSQLDataSet(con).PegarValoresCampo(
        "GRUPESSOA", "INTCONTACLIINI,INTCONTACLIFIM,INTCONTAFORINI,INTCONTAFORFIM",
        "CODIGOGRUPESSOA = :pCodigoGruPessoa", {grupo});
    // Fewer than four values means the group was not found. A null bound in a group that exists
    // becomes 0 instead, so callers can tell the two cases apart.
    if (v.size() < 4) return std::nullopt;
    std::array<double, 4> faixas{};
    for (std::size_t i = 0; i < 4; ++i)
        faixas[i] = v[i].IsNull() ? 0 : v[i].AsDouble();
    return faixas;
}

double TnImpECDFuncoes::GetContaFinalCfgPlanoPadrao(fw::Conexao& con, int padrao) {
    const auto v =
        ValorFuncoesECD(con, "CFGPLANOPADRAO", "CONTAFINAL", "CODIGOPADRAO = :pCodigoPadrao", {padrao});
    return v.IsNull() ? 0 : v.AsDouble();
}

std::optional<TnImpECDFuncoes::Mascaras> TnImpECDFuncoes::GetMascaraPlanoEspec(fw::Conexao& con,
                                                                               int empresa) {
    const auto v = fw::TnDMSQLDataSet(con).PegarValoresCampo(
        "CFGPLANOESPEC",
        "MASCGRUPO1,MASCGRUPO2,MASCGRUPO3,MASCGRUPO4,MASCGRUPO5,MASCGRUPO6,MASCGRUPO7,MASCGRUPO8,MASCGRUPO9",
        kCondEmpresaFuncoesECD, {empresa});
    if (v.size() < 9) return std::nullopt;
    Mascaras mascaras;
    // A null mask stays in its place as "", so index i is still group i + 1. FormatarClassificacao
    // refuses such a group when it is used.
    for (std::size_t i = 0; i < 9; ++i)
        mascaras[i] = v[i].IsNull() ? std::string() : fw::Trim(v[i].AsString());
    return mascaras;
}

std::array<int, 9> TnImpECDFuncoes::GetNaturezaGrupos(fw::Conexao& con, int empresa) {
    const auto v = fw::TnDMSQLDataSet(con).PegarValoresCampo(
        "CFGPLANOESPEC",
        "NATURGRUPO1,NATURGRUPO2,NATURGRUPO3,NATURGRUPO4,NATURGRUPO5,NATURGRUPO6,NATURGRUPO7,NATURGRUPO8,"
        "NATURGRUPO9",
        kCondEmpresaFuncoesECD, {empresa});
    // Starting from 1 covers a missing row as well as null columns. Stored values are reduced to
    // their sign: -5 becomes -1, and 0 becomes 1.
    std::array<int, 9> naturezas{1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size() && i < 9; ++i)
        if (!v[i].IsNull()) naturezas[i] = v[i].AsInt() < 0 ? -1 : 1;
    return naturezas;
}

std::string TnImpECDFuncoes::GetInscrFederal(fw::Conexao& con, int empresa, int estab) {
    const auto v =
        ValorFuncoesECD(con, "ESTAB", "INSCRFEDERAL",
                        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab", {empresa, estab});
    auto texto = v.IsNull() ? std::string() : v.AsString();
    // The parameter is unsigned char because isdigit is undefined for negative values, which
    // accented bytes could give. "12.345/0001" becomes "123450001".
    std::erase_if(texto, [](unsigned char c) { return !std::isdigit(c); });
    return texto;
}

bool TnImpECDFuncoes::PossuiPlanoContas(fw::Conexao& con, int empresa) {
    return TemFuncoesECD(con, "PLANOESPEC", kCondEmpresaFuncoesECD, {empresa});
}

// The configuration and the accounts are in different tables, so this can differ from
// PossuiPlanoContas; DeletarPlanoEspec checks both.
bool TnImpECDFuncoes::PossuiConfiguracaoPlanoEspec(fw::Conexao& con, int empresa) {
    return TemFuncoesECD(con, "CFGPLANOESPEC", kCondEmpresaFuncoesECD, {empresa});
}

bool TnImpECDFuncoes::CodigoPadraoConfigurado(fw::Conexao& con, int empresa, int padrao) {
    return TemFuncoesECD(con, "CFGEMPRESACTB",
                         "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPADRAO = :pCodigoPadrao",
                         {empresa, padrao});
}

// The date must match exactly: entries on earlier days do not count.
bool TnImpECDFuncoes::TemLctoSaldoAnterior(fw::Conexao& con, int empresa, int estab, fw::Data data) {
    return TemFuncoesECD(
        con, "LCTOCTB",
        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOCTB = :pData",
        {empresa, estab, data});
}

bool TnImpECDFuncoes::PossuiMovimentacao(fw::Conexao& con, int empresa) {
    // Stops at the first table with a row. Deleted entries count too, so a company whose entries
    // were all deleted still has movement.
    for (const char* tabela : {"IMPLSALDOCTB", "SALDOCTBMENSAL", "LCTOCTB", "LCTOCTBEXCLUIDO"})
        if (TemFuncoesECD(con, tabela, kCondEmpresaFuncoesECD, {empresa})) return true;
    return false;
}

double TnImpECDFuncoes::PegarProximaConta(fw::Conexao& con, int empresa) {
    // Account numbers travel as double in this class; whole numbers are exact up to 2^53, and
    // CamposPlanoEspec turns them back into integers.
    return static_cast<double>(fw::TnDMSQLDataSet(con).PegarProximoCodigo(
        "PLANOESPEC", "CONTACTB", kCondEmpresaFuncoesECD, 0, 1, {empresa}));
}

double TnImpECDFuncoes::ProximaContaSemGrupoPessoa(fw::Conexao& con, int empresa) {
    const auto sub = [](const char* coluna) {
        return fmt::format("(SELECT {} FROM GRUPESSOA WHERE CODIGOGRUPESSOA = :pCodigoGruPessoa)", coluna);
    };
    // The group parameter appears four times in the text but is given once, after the company.
    // With client accounts from 5000 to 5999 and accounts 10, 250 and 5001, the largest outside
    // the range is 250 and the result is 251.
    const auto sql = fmt::format(
        "SELECT MAX(P.CONTACTB) CONTACTB FROM PLANOESPEC P WHERE P.CODIGOEMPRESA = "
        ":pCodigoEmpresa AND P.CONTACTB NOT BETWEEN {} AND {} AND P.CONTACTB NOT BETWEEN "
        "{} AND {}",
        sub("INTCONTACLIINI"), sub("INTCONTACLIFIM"), sub("INTCONTAFORINI"), sub("INTCONTAFORFIM"));
    const auto rs = fw::ExecutarSQL(con, sql, {empresa, GetCodigoGruPessoa(con, empresa)});
    // MAX over no rows still returns one row holding null, so the null test is needed besides the
    // row count. The first account is then 1.
    const auto maior = rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull() ? 0.0 : rs->Valor(0, 0).AsDouble();
    return maior + 1;
}

std::string TnImpECDFuncoes::GetApelidoConta(const std::string& descricao) {
    return fw::SugerirApelido(descricao, 10);
}

std::string TnImpECDFuncoes::FormatarClassificacao(const std::string& pai, const Mascaras& mascaras,
                                                   int numero) {
    // The first digit of the parent chooses the group; a parent that is empty or starts with
    // another character falls to group 1.
    const int grupo = !pai.empty() && std::isdigit(static_cast<unsigned char>(pai[0])) ? pai[0] - '0' : 1;
    if (grupo < 1 || grupo > 9 || mascaras[static_cast<std::size_t>(grupo - 1)].empty())
        throw fw::ENError(fmt::format("O grupo {} do plano de contas da empresa não tem máscara.", grupo));
    const auto segmentos = fw::StrToStrArray(mascaras[static_cast<std::size_t>(grupo - 1)], ".");
    const auto pontos = fw::ContarQtdeChar(pai, '.');
    // The parent's dots give the index of its own last segment, so the child uses the next one.
    // With mask "9.9.99", parent "1.1" and number 1, the index is 2, the width 2 and the result
    // "1.1.01". Below the mask's last level the width stays 2 instead of raising an error.
    std::size_t largura = 2;
    if (pontos + 1 < segmentos.size()) largura = segmentos[pontos + 1].size();
    return pai + "." + fw::PreencherEsquerda(std::to_string(numero), std::max<std::size_t>(largura, 1), '0');
}

std::vector<std::pair<std::string, fw::Variant>>
TnImpECDFuncoes::CamposPlanoEspec(const TRecDadosPlanoEspec& conta) {
    // The account supplies the number, classification, type, texts and nature; the rest are fixed
    // values. The type also fills EMITIRBALANCO and the nature also fills NATURIMOB, so a change
    // to either reaches two columns. Descriptions are cut at 49 and an empty nickname is stored as
    // null.
    return {{"CONTACTB", Variant(static_cast<long long>(conta.ContaCtb))},
            {"CLASSIFCONTA", Variant(conta.Classificacao)},
            {"TIPOCONTA", Variant(conta.TipoConta)},
            {"DESCRCONTA", Variant(fw::CortarUTF8(conta.Descricao, 49))},
            {"APELIDOCONTA", conta.ApelidoConta.empty() ? Variant() : Variant(conta.ApelidoConta)},
            {"TIPOCONTACALC", Variant(1)},
            {"EMITIRBALANCO", Variant(conta.TipoConta)},
            {"NATURSALDO", Variant(conta.NaturezaConta)},
            {"CTRLSALDO", Variant(2)},
            {"TIPOCOTACAO", Variant(1)},
            {"COTACAO", Variant(1)},
            {"CONTAIMOB", Variant("0")},
            {"NATURIMOB", Variant(conta.NaturezaConta)},
            {"TIPOENCARGO", Variant(1)},
            {"TAXAENCARGO", Variant(0)},
            {"LIMITEENCARGO", Variant(0)},
            {"TIPOCONTROLECONTABIL", Variant("LN")},
            {"AJUSTEVALORPRESENTE", Variant("0")},
            {"AJUSTEPATRIMONIAL", Variant("0")},
            {"IMPAIRMENT", Variant("0")}};
}

void TnImpECDFuncoes::AtualizarEmpresaPlano(fw::Sessao& sessao, int padrao, int empresa) {
    auto dm = sessao.Servico<fw::Instancias>().CriarDMNovo("TVornDPAtualizarEmpresaPlano");
    // The process is a reference into the module, so dm must stay in scope until the messages have
    // been read.
    auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    processo.Param("pCodigoPadrao").SetValue(std::to_string(padrao));
    processo.Param("pCodigoEmpresa").SetValue(std::to_string(empresa));
    processo.Param("pListaAtualizar").SetValue("0;1;2;3;4;5;6");
    processo.SetImportacao(true);
    try {
        processo.Executar();
    } catch (const std::exception& e) {
        throw fw::ENError(fmt::format("Ocorreu um erro ao atualizar o plano de contas: {}", e.what()));
    }
    // Executar can return normally and still have failed, with the errors only in its messages, so
    // both ways are checked.
    if (processo.ControleMensagem().TemErro())
        throw fw::ENError(fmt::format("Ocorreu um erro ao atualizar o plano de contas: {}",
                                      TextoMensagensFuncoesECD(processo)));
}

void TnImpECDFuncoes::DeletarPlanoEspec(fw::Sessao& sessao, int empresa) {
    auto& con = sessao.GetConexao();
    // Declared outside the block because the text is needed after the module has been released.
    std::string mensagens;
    {
        auto dm = sessao.Servico<fw::Instancias>().CriarDMNovo("TVornDPAlterarPlanoEspec");
        auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        processo.Param("pTipoProcesso").SetValue("2");
        processo.Param("pCodigoEmpresa").SetValue(std::to_string(empresa));
        // After the panel is configured: configuring resets the flag.
        processo.SetRttiProperty("EhImportacao", Variant(true));
        // An exception does not end the method here: its text is kept and the tables checked below
        // decide whether the deletion failed. An abort leaves the text empty, so the process's own
        // messages are used instead.
        try {
            processo.Executar();
        } catch (const fw::EAbort&) {
        } catch (const std::exception& e) {
            mensagens = e.what();
        }
        if (mensagens.empty()) mensagens = TextoMensagensFuncoesECD(processo);
    }
    // The deletion tells its failure in its own messages: a chart left behind must never be written over.
    if (PossuiPlanoContas(con, empresa) || PossuiConfiguracaoPlanoEspec(con, empresa))
        throw fw::ENError(fmt::format("Não foi possível excluir o plano de contas da empresa {}.{}{}",
                                      empresa, mensagens.empty() ? "" : " ", mensagens));
}

} // namespace vorn::ecd
