#include "reconciliation/open_finance_cards/VornImportacaoBancariaOpenFinanceBase_U.h"

#include "framework/base/Erros.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"
#include "reconciliation/statement_engine/ConciliacaoExtratoFactory.h"
#include "reconciliation/statement_engine/ImportacaoBancaria.h"

#include <fmt/format.h>

#include <map>

namespace vorn {
namespace {

constexpr const char* kNoImportacaoOpenFinance = "CONCILIACAOBANCARIA_MANUAL";

std::string SemUltimoImportacaoOpenFinance(std::string texto) {
    if (!texto.empty()) texto.pop_back();
    return texto;
}

// A number as the bank-account register stores it: the text's value, none when it is not all digits.
std::optional<std::int64_t> NumeroImportacaoOpenFinance(std::string_view texto) {
    if (texto.empty() || texto.size() > 18) return std::nullopt;
    for (const char c : texto)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoll(std::string(texto));
}

// One row of the bank accounts the service's numbers are matched against.
struct LinhaContaImportacaoOpenFinance {
    std::int64_t contaBancaria = 0;
    std::optional<int> empresa;
    std::optional<int> estab;
    fw::Variant numeroConta;
    std::string numeroContaAux;
    std::string contaCompleta;
    fw::Variant contaCtb;
    int tipoInvestimento = 0;
};

// Whether the bank account's number is the one the service wrote, in any of its forms: the number without
// its check digit (or without the last two), the short form with or without its last character, the last
// digits of a long number, or agency and account together.
bool ContaConfereImportacaoOpenFinance(const LinhaContaImportacaoOpenFinance& linha, const std::string& n1,
                                       const std::string& n2, const std::string& t, const std::string& t1) {
    const auto numero = linha.numeroConta.IsNull() ? std::string() : linha.numeroConta.AsString();
    const auto valor = NumeroImportacaoOpenFinance(numero);
    const auto igualNumero = [&](const std::string& forma) {
        const auto v = NumeroImportacaoOpenFinance(forma);
        return v && valor && *v == *valor;
    };
    const auto aux = NumeroImportacaoOpenFinance(linha.numeroContaAux);
    const auto igualAux = [&](const std::string& forma) {
        const auto v = NumeroImportacaoOpenFinance(forma);
        return v && aux && *v == *aux;
    };
    return igualNumero(n1) || igualNumero(n2) || (!t.empty() && numero == t) ||
           (!t1.empty() && numero == t1) || igualAux(t) || igualAux(t1) ||
           (!n1.empty() && linha.contaCompleta == n1);
}

} // namespace

TVornImportacaoBancariaOpenFinanceBase::TVornImportacaoBancariaOpenFinanceBase(
    fw::Sessao& sessao, fw::TnControleMensagem& mensagens, ParametrosImportacaoOpenFinance params)
    : sessao_(sessao), mensagens_(mensagens), params_(params) {}

TVornImportacaoBancariaOpenFinanceBase::~TVornImportacaoBancariaOpenFinanceBase() = default;

std::string TVornImportacaoBancariaOpenFinanceBase::NormalizarNumeroConta(std::string_view numero) {
    std::string conta;
    for (const char c : numero)
        if (c != '-' && c != '/') conta += c == 'X' ? '0' : c;
    const auto inicio = conta.find_first_not_of('0');
    return inicio == std::string::npos ? std::string() : conta.substr(inicio);
}

std::string TVornImportacaoBancariaOpenFinanceBase::InscricaoFederalEstab() {
    const auto rs =
        sessao_.GetConexao().ExecuteQuery("select INSCRFEDERAL from ESTAB where CODIGOEMPRESA = "
                                          ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab",
                                          {fw::Variant(params_.empresa), fw::Variant(params_.estab)});
    return rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull() ? std::string() : rs->Valor(0, 0).AsString();
}

std::string TVornImportacaoBancariaOpenFinanceBase::DescricaoEmpresa() {
    const auto rs = sessao_.GetConexao().ExecuteQuery(
        "select NOMEEMPRESA from EMPRESA where CODIGOEMPRESA = :pCodigoEmpresa",
        {fw::Variant(params_.empresa)});
    const auto nome =
        rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull() ? std::string() : rs->Valor(0, 0).AsString();
    return fmt::format("{} - {}", params_.empresa, nome);
}

void TVornImportacaoBancariaOpenFinanceBase::CriarNosMensagem() {
    if (!mensagens_.AcharNo(kNoImportacaoOpenFinance))
        mensagens_.AddConfirmacao("Importação do(s) dado(s): ", {}, kNoImportacaoOpenFinance);
    const auto empresa = DescricaoEmpresa();
    if (!mensagens_.AcharNo(empresa)) mensagens_.AddConfirmacao(empresa, kNoImportacaoOpenFinance, empresa);
    if (!mensagens_.AcharNo(NomeArquivo())) mensagens_.AddConfirmacao(NomeArquivo(), empresa, NomeArquivo());
}

bool TVornImportacaoBancariaOpenFinanceBase::ValidarDataConsentimento() {
    const auto inscricao = InscricaoFederalEstab();
    const auto rs = sessao_.GetConexao().ExecuteQuery(
        "select min(DATACONSENTIMENTO) from OPENFINANCECADASTROEMPDET where INSCRFEDERAL = :pInscrFederal or "
        "INSCRFEDERAL = :pInscrFederalDigitos",
        {fw::Variant(inscricao), fw::Variant(fw::LimparStrToInscricaoFederal(inscricao))});
    const bool consentido = rs->RecordCount() > 0 && !rs->Valor(0, 0).IsNull() &&
                            rs->Valor(0, 0).AsData().PrimeiroDiaMes() <= params_.dataInicial.PrimeiroDiaMes();
    if (!consentido)
        mensagens_.AddErro(fmt::format(
            "Atenção! Verifique a data de consentimento, pois os dados só serão disponibilizados a partir "
            "dessa "
            "data. Acesse a rotina Configurações >Open Finance >Cadastros Empresas ({}) para conferir as "
            "informações.",
            inscricao));
    return consentido;
}

bool TVornImportacaoBancariaOpenFinanceBase::ValidarMesCompetencia() {
    if (params_.dataInicial.PrimeiroDiaMes() == params_.dataFinal.PrimeiroDiaMes()) return true;
    mensagens_.AddErro("As datas informadas devem pertencer ao mesmo mês de competência.");
    return false;
}

bool TVornImportacaoBancariaOpenFinanceBase::ValidarExecucao(std::optional<TVornOpenFinanceApiRequest>& api) {
    sessao_.ExigirEmpresa(params_.empresa);
    try {
        // The office's key and the service's address; either missing is told and nothing is sent.
        api.emplace(TnOpenFinanceFuncoes::Requisicao(sessao_, mensagens_));
    } catch (const fw::ENError& e) {
        mensagens_.AddErro(std::string("Atenção! ") + e.what());
        return false;
    }
    api->InscrFederal(InscricaoFederalEstab());
    if (api->GerarToken().Token().empty()) return false;
    if (!ValidarDataConsentimento() || !ValidarMesCompetencia()) return false;
    validacaoOk_ = true;
    return true;
}

std::vector<ContaImportacaoOpenFinance>
TVornImportacaoBancariaOpenFinanceBase::ValidarContaBancaria(const DicTransacoesOpenFinance& transacoes) {
    // The accounts the service named, each with its transactions, in the order first met.
    std::vector<ContaImportacaoOpenFinance> contas;
    std::map<std::string, std::size_t> porChave;
    for (const auto& t : transacoes) {
        // A sub-type of its own makes an investment account apart from the others of its number.
        auto chave = NormalizarNumeroConta(t.CbNumero);
        if (GetOrigem() == 2) chave += "|" + std::to_string(t.InSubTipo);
        const auto [it, novo] = porChave.try_emplace(chave, contas.size());
        if (novo) contas.push_back({.numero = t.CbNumero, .nome = t.CbNome});
        contas[it->second].transacoes.push_back(&t);
    }
    const auto rs =
        sessao_.GetConexao().ExecuteQuery(TVornOpenFinanceApiSQL::GetSQLDadosBancoContaInvestimento());
    std::vector<LinhaContaImportacaoOpenFinance> linhas;
    const auto texto = [&](std::size_t i, const char* coluna) {
        const auto v = rs->Valor(i, rs->IndiceColuna(coluna));
        return v.IsNull() ? std::string() : v.AsString();
    };
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto empresa = rs->Valor(i, rs->IndiceColuna("CODIGOEMPRESA"));
        const auto estab = rs->Valor(i, rs->IndiceColuna("CODIGOESTAB"));
        const auto tipo = rs->Valor(i, rs->IndiceColuna("TIPOINVESTIMENTO"));
        linhas.push_back({.contaBancaria = rs->Valor(i, rs->IndiceColuna("CODIGOCONTABANCARIA")).AsInt64(),
                          .empresa = empresa.IsNull() ? std::nullopt : std::optional<int>(empresa.AsInt()),
                          .estab = estab.IsNull() ? std::nullopt : std::optional<int>(estab.AsInt()),
                          .numeroConta = rs->Valor(i, rs->IndiceColuna("NUMEROCONTA")),
                          .numeroContaAux = texto(i, "NUMEROCONTAAUX"),
                          .contaCompleta = texto(i, "CONTACOMPLETA"),
                          .contaCtb = rs->Valor(i, rs->IndiceColuna(FieldContaCTB())),
                          .tipoInvestimento = GetOrigem() == 2 && !tipo.IsNull() ? tipo.AsInt() : 0});
    }
    std::vector<ContaImportacaoOpenFinance> achadas;
    for (auto& conta : contas) {
        const auto& exemplo = *conta.transacoes.back();
        const auto n = NormalizarNumeroConta(conta.numero);
        const auto n1 = SemUltimoImportacaoOpenFinance(n);
        const auto n2 = SemUltimoImportacaoOpenFinance(n1);
        const auto t = TnOpenFinanceFuncoes::TratarNumeroConta(conta.numero);
        const auto t1 = SemUltimoImportacaoOpenFinance(t);
        std::vector<const LinhaContaImportacaoOpenFinance*> candidatas;
        for (const auto& l : linhas)
            if (l.contaBancaria != 0 && !n.empty() && ContaConfereImportacaoOpenFinance(l, n1, n2, t, t1))
                candidatas.push_back(&l);
        // The kind's row: an investment account's of the transaction's type.
        const LinhaContaImportacaoOpenFinance* linha = nullptr;
        for (const auto* c : candidatas)
            if (c->tipoInvestimento == (GetOrigem() == 2 ? exemplo.InSubTipo : 0) &&
                (!linha || (c->empresa == params_.empresa && linha->empresa != params_.empresa)))
                linha = c;
        conta.empresa = params_.empresa;
        if (!linha || linha->contaCtb.IsNull() || linha->empresa != params_.empresa || !linha->estab)
            LinkConfiguracaoConta(conta, exemplo);
        conta.estab = *linha->estab;
        conta.contaBancaria = linha->contaBancaria;
        conta.contaCtb = linha->contaCtb.AsInt64();
        achadas.push_back(std::move(conta));
    }
    return achadas;
}

void TVornImportacaoBancariaOpenFinanceBase::ConciliarOuGerarLancamentos(
    const ContaImportacaoOpenFinance& conta) {
    if (!CfgConciliacaoAutomatica::Ler(sessao_.GetConexao(), conta.empresa)) return;
    auto automatica =
        ConciliacaoExtratoFactory(static_cast<TnTipoMovimento>(GetOrigem())).Automatica(sessao_);
    automatica.CodigoEmpresa(conta.empresa)
        .CodigoContaBancaria(conta.contaBancaria)
        .DataInicial(InicioPeriodo())
        .DataFinal(FimPeriodo())
        .Executar();
    if (automatica.QtdLctosCtbGerados() > 0)
        mensagens_.AddConfirmacao(
            fmt::format("Quantidade de lançamentos contábeis gerados: {}", automatica.QtdLctosCtbGerados()),
            NomeArquivo());
    if (automatica.QtdLctosNaoConciliados() > 0)
        mensagens_.AddAviso(fmt::format("Quantidade de lançamentos de {} não conciliados: {}",
                                        DescricaoMovimento(), automatica.QtdLctosNaoConciliados()),
                            NomeArquivo());
    else
        mensagens_.AddConfirmacao(fmt::format("Todos lançamentos de {} conciliados.", DescricaoMovimento()),
                                  NomeArquivo());
}

void TVornImportacaoBancariaOpenFinanceBase::Executar() {
    validacaoOk_ = false;
    lidas_ = 0;
    contagens_.clear();
    std::optional<TVornOpenFinanceApiRequest> api;
    if (!ValidarExecucao(api)) return;
    DicTransacoesOpenFinance transacoes;
    if (!ExecutarImportacao(*api, transacoes)) {
        CriarNosMensagem();
        mensagens_.AddErro("A consulta das transações ao Open Finance não foi concluída: nada foi importado.",
                           NomeArquivo());
        return;
    }
    lidas_ = transacoes.Tamanho();
    if (transacoes.Vazio()) {
        CriarNosMensagem();
        mensagens_.AddAviso(
            "Não há movimentação financeira para o período informado! Nesses casos, verifique a data de "
            "consentimento, pois os dados só serão disponibilizados a partir dessa data. Acesse a rotina "
            "Configurações >Open Finance >Consulta de Bancos Ativos para conferir as informações.",
            NomeArquivo());
        return;
    }
    const auto contas = ValidarContaBancaria(transacoes);
    // Every account's period is checked before any line is stored: a refusal leaves nothing behind.
    for (const auto& conta : contas)
        ValidarPeriodoExercicio(sessao_, conta.empresa, InicioPeriodo());
    for (const auto& conta : contas) {
        contagens_.push_back(ProcessarImportacao(conta));
        ConciliarOuGerarLancamentos(conta);
    }
}

} // namespace vorn
