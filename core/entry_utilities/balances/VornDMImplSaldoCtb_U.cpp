#include "core/entry_utilities/balances/VornDMImplSaldoCtb_U.h"

#include "core/entry_utilities/balances/MensagensImplSaldo.h"
#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/ProcuraConta.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/ControleCotacao.h"

#include <charconv>
#include <fmt/format.h>
#include <optional>
#include <set>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDMImplSaldoCtb = "TVornDMImplSaldoCtb";
constexpr const char* kEmpresaDMImplSaldoCtb = "CODIGOEMPRESA";
constexpr const char* kContaDMImplSaldoCtb = "CONTACTB";
constexpr const char* kValor = "VALORSALDO";
constexpr const char* kDataSaldo = "DATASALDO";
constexpr const char* kOrigem = "ORIGEMDADO";
constexpr const char* kUsuario = "CODIGOUSUARIO";
constexpr const char* kDataHora = "DATAHORAIMPLSALDOCTB";
constexpr const char* kDetalheRateio = "TVornDMImplSaldoGer";
constexpr int kAnalitica = 2;
constexpr int kOrigemDigitado = 2;
constexpr int kOrigemImportado = 3;

fw::DeclaracaoTela MontarDeclaracaoDMImplSaldoCtb() {
    fw::DeclaracaoTela d{
        .tabela = "IMPLSALDOCTB",
        // The account's description is the chart's: read beside its code, never written.
        .sql = "SELECT I.CODIGOEMPRESA, I.CODIGOESTAB, I.CODIGOMOEDA, I.TIPOLANCAMENTO, I.CONTACTB, "
               "P.DESCRCONTA, I.DATASALDO, I.NATUREZASALDO, I.VALORSALDO, I.ORIGEMDADO, I.CODIGOUSUARIO, "
               "I.DATAHORAIMPLSALDOCTB FROM IMPLSALDOCTB I LEFT JOIN PLANOESPEC P ON P.CODIGOEMPRESA = "
               "I.CODIGOEMPRESA AND P.CONTACTB = I.CONTACTB /*SELECAO*/ ORDER BY I.CODIGOEMPRESA, "
               "I.CODIGOESTAB, I.CODIGOMOEDA, I.TIPOLANCAMENTO, I.CONTACTB",
        .alias = "I",
        .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOMOEDA;TIPOLANCAMENTO;CONTACTB",
        .verificaSelecao = "CodigoEmpresa;CodigoEstab",
        // The balance engine declares the table with the triggers that keep the stored balances.
        .tabelaPropria = false,
        .menus = {{.categoria = "20 Movimentos", .caption = "Implantação Saldos Contábeis", .ordem = 190}},
        .consulta =
            fw::ConsultaTela{
                .classe = "TVornDCImplSaldoCtb",
                .menus = {fw::EntradaConsulta({.categoria = "02 Movimentos\\00 Consultas",
                                               .caption = "Implantação de Saldos Contábeis",
                                               .ordem = 70})},
                .indices = {{.nome = "Data Saldo", .campos = "DATASALDO"}},
                // Ordered by account within each currency.
                .sql =
                    "SELECT CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, DATASALDO, "
                    "NATUREZASALDO, VALORSALDO, ORIGEMDADO, CODIGOUSUARIO, DATAHORAIMPLSALDOCTB FROM "
                    "IMPLSALDOCTB I /*SELECAO*/ ORDER BY CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, CONTACTB"},
    };
    d.campos.push_back({.nome = kEmpresaDMImplSaldoCtb, .required = true});
    d.campos.push_back({.nome = "CODIGOESTAB", .required = true, .readOnly = true});
    d.campos.push_back({.nome = "CODIGOMOEDA", .required = true});
    d.campos.push_back(
        {.nome = "TIPOLANCAMENTO",
         .definicao = fw::TnFieldDefinicao{.caption = "Tipo Lançamento",
                                           .hint = "Informe o tipo do lançamento para o controle dos saldos",
                                           .tipo = fw::TipoCampo::String,
                                           .tamanho = 2,
                                           .required = true,
                                           .padrao = Variant("LN"),
                                           .listaValores = "Normal=LN;Societário=LS;Fiscal=LF"}});
    d.campos.push_back({.nome = kContaDMImplSaldoCtb,
                        .required = true,
                        .escolhaConsulta = fw::CampoTela::EscolhaConsulta{"TIPOCONTA", Variant(kAnalitica)}});
    d.campos.push_back({.nome = "DESCRCONTA",
                        .definicao = fw::TnFieldDefinicao{.caption = "Descrição da Conta",
                                                          .tipo = fw::TipoCampo::String,
                                                          .tamanho = 100},
                        .readOnly = true,
                        .daTabela = false,
                        .naConsulta = false});
    d.campos.push_back(
        {.nome = kDataSaldo,
         .definicao = fw::TnFieldDefinicao{
             .caption = "Data do Saldo",
             .hint =
                 "A data do saldo é automaticamente definida pelo último dia antes do exercício social da "
                 "empresa",
             .tipo = fw::TipoCampo::Date,
             .required = true,
             .readOnly = true,
             .naoImportar = true}});
    d.campos.push_back(
        {.nome = "NATUREZASALDO",
         .definicao = fw::TnFieldDefinicao{.caption = "Natureza do Saldo",
                                           .hint = "Informe a natureza do saldo da conta contábil",
                                           .tipo = fw::TipoCampo::Smallint,
                                           .required = true,
                                           .listaValores = "Débito=1;Crédito=-1"}});
    d.campos.push_back(
        {.nome = kValor,
         .definicao = fw::TnFieldDefinicao{.caption = "Valor do Saldo",
                                           .hint = "Informe o valor do saldo sem o sinal matemático",
                                           .tipo = fw::TipoCampo::FMTBcd,
                                           .precisao = 18,
                                           .escala = 2,
                                           .required = true,
                                           .displayFormat = "#,##0.00"},
         // Debits and credits add apart (totaisNatureza); their plain sum means nothing.
         .totalizar = false});
    d.campos.push_back({.nome = kOrigem, .required = true, .visible = false});
    auto usuario = fw::GetDefinicao(kUsuario);
    usuario.visible = false;
    usuario.readOnly = true;
    usuario.naoImportar = true;
    d.campos.push_back({.nome = kUsuario, .definicao = std::move(usuario)});
    d.campos.push_back(
        {.nome = kDataHora,
         .definicao = fw::TnFieldDefinicao{.caption = "Data Hora Cadastro",
                                           .hint = "Data e hora da última alteração/inclusão da conta",
                                           .tipo = fw::TipoCampo::DateTime,
                                           .required = true,
                                           .visible = false,
                                           .naoImportar = true}});
    d.totaisNatureza = fw::TotaisNaturezaTela{
        .campoValor = kValor, .campoNatureza = "NATUREZASALDO", .debito = Variant(1), .credito = Variant(-1)};
    return d;
}

// A whole number as typed ("12", "-3"); nothing for anything else.
std::optional<std::int64_t> NumeroInteiro(const std::string& texto) {
    std::int64_t valor = 0;
    const char* fim = texto.data() + texto.size();
    const auto [p, erro] = std::from_chars(texto.data(), fim, valor);
    if (erro != std::errc() || p != fim) return std::nullopt;
    return valor;
}

// The lookup's grid shows the balance date and the origin, which the register hides.
class TVornDCImplSaldoCtb : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

protected:
    void DepoisConfigurar() override {
        TnDCClientDataSet::DepoisConfigurar();
        for (const char* campo : {"DATASALDO", "ORIGEMDADO"})
            EdVisibleField(campo, true);
    }
};

} // namespace

TVornDMImplSaldoCtb::TVornDMImplSaldoCtb(fw::Sessao& s, const fw::DeclaracaoTela& d)
    : TnDMClientDataSet(s, d) {
    RegistrarPropriedade("ExibirDetalheRateio", [this] { return Variant(ExibirDetalheRateio()); });
}

int TVornDMImplSaldoCtb::EmpresaAtual() const {
    auto& ds = const_cast<TVornDMImplSaldoCtb*>(this)->CDS();
    if (ds.Active() && !ds.FieldByName(kEmpresaDMImplSaldoCtb).IsNull())
        return ds.FieldByName(kEmpresaDMImplSaldoCtb).AsInteger();
    const auto selecao = GetSessao().Selecao().GetParam("CodigoEmpresa");
    return selecao.IsNull() ? 0 : selecao.AsInt();
}

// ---- Screen ----

void TVornDMImplSaldoCtb::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    CDS()
        .FieldByName(kContaDMImplSaldoCtb)
        .SetOnSetText([this](fw::TnField& campo, const std::string& texto) { ContaDigitada(campo, texto); });

    auto& pesquisa = Acoes().AddAction("actPesquisaPessoa", "Pesquisar pelo Nome",
                                       [this](fw::TnAction&) { PesquisarPessoa(); });
    pesquisa.SetHint(
        "Pesquisar Conta Contábil pelo Nome, apelido ou Inscrição Federal do Cliente/Fornecedor");
    pesquisa.SetAtalho("Ctrl+P");
    auto& duplicar = Acoes().AddAction("actDuplicarExcluirImplantacao", "Duplicar / Excluir Implantação",
                                       [this](fw::TnAction&) { DuplicarExcluirImplantacao(); });
    duplicar.SetHint("Duplicar / Excluir Implantação de Saldo Contábil com outra Moeda");
    duplicar.SetAtalho("F6");

    // The cost-centre split comes with its register's library.
    if (fw::AcharClasse(kDetalheRateio))
        CriarDetalhe(kDetalheRateio, "CODIGOEMPRESA;CODIGOESTAB;CODIGOMOEDA;TIPOLANCAMENTO;CONTACTB");
}

// ---- Account typing ----

void TVornDMImplSaldoCtb::ContaDigitada(fw::TnField& campo, const std::string& texto) {
    auto& con = GetSessao().GetConexao();
    const int empresa = EmpresaAtual();
    if (const auto conta = fw::VerificarContaCtbInscrFederal(con, empresa, texto)) {
        campo.SetValue(Variant(*conta));
        return;
    }
    const auto limpo = fw::Trim(texto);
    if (limpo.empty()) return;
    const auto numero = NumeroInteiro(limpo);
    if (!numero) {
        const auto conta =
            fw::ProcurarApelido(con, empresa, fw::PegarDadosCfgPlanoEspec(con, empresa).MascGrupos, limpo);
        if (!conta) throw fw::EnField(kContaDMImplSaldoCtb, std::string(msg::VornSApelidoInexistente));
        campo.SetValue(Variant(*conta));
        return;
    }
    if (*numero == 0)
        campo.Clear();
    else
        campo.SetValue(Variant(*numero));
}

void TVornDMImplSaldoCtb::PesquisarPessoa() {
    fw::EscopoSessao escopo(GetSessao());
    std::string nome;
    if (!fw::nInputQuery("Pesquisa Pessoa", "Informe a Razão Social", nome,
                         std::string(kClasseDMImplSaldoCtb) + ".PesquisaPessoa"))
        return;
    nome = fw::MaiusculaBR(fw::Trim(nome));
    if (nome.empty()) return;
    // The grid is left as it was unless an account was found; only then is a row started to receive it.
    const auto conta = fw::VerificarContaCtbRazaoSocial(GetSessao().GetConexao(), EmpresaAtual(), nome);
    if (!conta) return;
    auto& ds = CDS();
    if (!ds.EmEdicao()) {
        ds.Append();
        ds.FieldByName("CODIGOMOEDA").SetValue(Variant(fw::kMoedaNacional));
    }
    ds.FieldByName(kContaDMImplSaldoCtb).SetText(std::to_string(*conta));
}

void TVornDMImplSaldoCtb::DuplicarExcluirImplantacao() {
    fw::EscopoSessao escopo(GetSessao());
    auto& processo = GetSessao().Servico<fw::Instancias>().CriarDM("TVornDPDuplicarImpSaldoCtb", nullptr,
                                                                   "DuplicarImpSaldoCtb");
    GetSessao().Servico<fw::FormulariosAbertos>().ShowForm(processo);
}

// ---- Cost-centre distribution ----

bool TVornDMImplSaldoCtb::VerificarContaRateio(int empresa, std::int64_t conta) {
    if (conta == 0) return false;
    const auto classif = GetSessao().SQL().PegarValorCampo("PLANOESPEC", "CLASSIFCONTA",
                                                           "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                                                           {Variant(empresa), Variant(conta)});
    std::string nivel = classif.IsNull() ? std::string() : fw::Trim(classif.AsString());
    if (nivel.empty()) return false;
    // The account's own classification and every one above it.
    std::vector<Variant> valores{Variant(empresa)};
    std::string lista;
    for (; !nivel.empty(); nivel = fw::RetirarUltimoNivelClassificacao(nivel)) {
        lista += fmt::format("{}:pClassif{}", lista.empty() ? "" : ", ", valores.size());
        valores.push_back(Variant(nivel));
    }
    const auto sql = fmt::format("SELECT P.CODIGOEMPRESA FROM PLESPECCENCUS PL JOIN PLANOESPEC P ON "
                                 "P.CODIGOEMPRESA = PL.CODIGOEMPRESA AND P.CONTACTB = PL.CONTACTB "
                                 "WHERE P.CODIGOEMPRESA = :pEmpresa AND P.CLASSIFCONTA IN ({})",
                                 lista);
    return GetSessao().GetConexao().ExecuteQuery(sql, valores)->RecordCount() > 0;
}

bool TVornDMImplSaldoCtb::ExibirDetalheRateio() {
    auto& ds = CDS();
    if (!ds.Active() || ds.RecordCount() == 0 || ds.FieldByName(kContaDMImplSaldoCtb).IsNull()) return false;
    const int empresa = EmpresaAtual();
    const auto conta = ds.FieldByName(kContaDMImplSaldoCtb).AsInt64();
    const auto usa = GetSessao().SQL().PegarValorCampo("CFGEMPRESACTB", "UTILCENTROCUSTO",
                                                       "CODIGOEMPRESA = :pEmpresa", {Variant(empresa)});
    if (usa.IsNull() || fw::Trim(usa.AsString()) != "1") return false;
    return VerificarContaRateio(empresa, conta);
}

// ---- Saving ----

void TVornDMImplSaldoCtb::PrepararRegistro() {
    auto& ds = CDS();
    const bool inclusao = ds.State() == fw::EstadoDataSet::Insert;
    // A balance keeps the date it was entered for: a later fiscal year must not move it out of its own.
    if (inclusao) {
        const auto inicio = GetSessao().SQL().PegarValorCampo(
            "CFGEMPRESACTB", "DATAINICIALEXERC", "CODIGOEMPRESA = :pEmpresa", {Variant(EmpresaAtual())});
        if (!inicio.IsNull())
            fw::GravarAutomatico(ds.FieldByName(kDataSaldo), Variant(inicio.AsData().AddDias(-1)));
    }
    if (inclusao || ds.HouveAlteracoes()) {
        fw::GravarAutomatico(ds.FieldByName(kUsuario), Variant(GetSessao().GetUsuario().codigo));
        fw::GravarAutomatico(ds.FieldByName(kDataHora), Variant(fw::DataHora::Agora()));
    }
    auto& origem = ds.FieldByName(kOrigem);
    if (EhImportacao())
        fw::GravarAutomatico(origem, Variant(kOrigemImportado));
    else if (origem.IsNull())
        fw::GravarAutomatico(origem, Variant(kOrigemDigitado));
}

void TVornDMImplSaldoCtb::ValidarDado() {
    PrepararRegistro();
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto& valor = ds.FieldByName(kValor);
    if (!valor.IsNull() && valor.AsDecimal() < fw::Decimal())
        throw fw::EnField(kValor, std::string(msg::VornSImplSaldoCtbValorInvalido));
    const auto& conta = ds.FieldByName(kContaDMImplSaldoCtb);
    const auto tipo = conta.IsNull()
                          ? Variant()
                          : GetSessao().SQL().PegarValorCampo(
                                "PLANOESPEC", "TIPOCONTA", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                                {ds.FieldByName(kEmpresaDMImplSaldoCtb).Value(), conta.Value()});
    if (tipo.IsNull() || tipo.AsInt() != kAnalitica)
        throw fw::EnField(kContaDMImplSaldoCtb, std::string(msg::VornSImplSaldoCtbContaAnalitica));
}

static const fw::RegistrarCadastro<TVornDMImplSaldoCtb, TVornDCImplSaldoCtb> regDMImplSaldoCtb{
    kClasseDMImplSaldoCtb, MontarDeclaracaoDMImplSaldoCtb()};

} // namespace vorn
