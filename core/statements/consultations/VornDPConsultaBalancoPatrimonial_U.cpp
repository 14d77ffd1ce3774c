#include "core/statements/consultations/VornDPConsultaBalancoPatrimonial_U.h"

#include "core/statements/consultations/DocumentosConsultas.h"
#include "core/statements/consultations/RazaoDaLinha.h"
#include "entries/managerial_balances/ConsultaPorEmpresa.h"
#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

namespace {

using fw::TipoCampo;
using fw::TipoItemParam;

constexpr const char* kClasseDPConsultaBalancoPatrimonial = "TVornDPConsultaBalancoPatrimonial";
constexpr const char* kResultadoDPConsultaBalancoPatrimonial = "nClientDataSet";
constexpr int kGruposDPConsultaBalancoPatrimonial = 9;

fw::ItemParam SimNaoDPConsultaBalancoPatrimonial(std::string alias, std::string caption,
                                                 std::string hint = {}) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .hint = std::move(hint),
            .dicionario = "DICSIMNAO",
            .padrao = "0",
            .requerido = true};
}

const fw::DeclaracaoProcesso kDeclDPConsultaBalancoPatrimonial{
    .caption = "Balanço Patrimonial",
    .itens =
        {
            {.alias = "pCodigoEmpresa",
             .caption = "Empresa",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOEMPRESA",
             .requerido = true},
            {.alias = "pCodigoEstab",
             .caption = "Filial",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOESTAB"},
            {.alias = "pModelo",
             .caption = "Modelo",
             .tipo = TipoItemParam::Combo,
             .padrao = "1",
             .requerido = true,
             .listaValores = "Padrão=0;Duas Colunas=1"},
            fw::ItemDataConsulta("pDataBase", "Data base para o balanço"),
            SimNaoDPConsultaBalancoPatrimonial("pIncluirSaldoAnterior", "Incluir saldo balanço anterior"),
            {.alias = "pDataBaseAnterior",
             .caption = "Data base balanço anterior",
             .tipo = TipoItemParam::Data,
             .dicionario = "DICDATA",
             .habilitado = false,
             .regras = {.habilitado = "IGUAL ( PINCLUIRSALDOANTERIOR , 1 )",
                        .requerido = "IGUAL ( PINCLUIRSALDOANTERIOR , 1 )"}},
            SimNaoDPConsultaBalancoPatrimonial("pImprimirSomenteSintetica",
                                               "Imprimir Somente Contas Sintéticas"),
            SimNaoDPConsultaBalancoPatrimonial("pEntraBalanco", "Imprimir campo entra no balanço"),
            SimNaoDPConsultaBalancoPatrimonial(
                "pImpSaldoZero", "Imprimir Contas sem Saldo e sem Movimento",
                "Informe se é para listar as contas com saldo zero e com movimento"),
            SimNaoDPConsultaBalancoPatrimonial(
                "pDemonstrarUsuario", "Demonstrar Usuário",
                "Informe \"Sim\" para imprimir o usuário do sistema no cabeçalho do "
                "relatório, caso contrário informe \"Não\""),
            SimNaoDPConsultaBalancoPatrimonial("pDetalharClienteFornecedor",
                                               "Detalhar Clientes/Fornecedores"),
            {.alias = "pCodigoIdioma",
             .hint = "Informe o código do idioma ou deixe em branco para não considerar",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGOIDIOMA"},
            {.alias = "pCodigoMoeda",
             .hint = "Informe o código da moeda para conversão",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGOMOEDA",
             .padrao = "0"},
        },
    .resultados =
        {{.nome = kResultadoDPConsultaBalancoPatrimonial,
          .campos =
              {{.nome = "Filtros", .tipo = TipoCampo::String, .tamanho = 500, .caption = "Filtros"},
               {.nome = "CodigoEstab", .tipo = TipoCampo::Integer, .caption = "Estabelecimento"},
               {.nome = "Filial", .tipo = TipoCampo::String, .tamanho = 60, .caption = "Filial"},
               {.nome = "RelacionarFilial", .tipo = TipoCampo::Integer, .caption = "Relacionar Filiais"},
               {.nome = "CodigoConta", .tipo = TipoCampo::String, .tamanho = 50, .caption = "Conta Contábil"},
               {.nome = "TipoConta", .tipo = TipoCampo::String, .tamanho = 10, .caption = "S/A"},
               {.nome = "ClassifConta",
                .tipo = TipoCampo::String,
                .tamanho = 50,
                .caption = "Classificação Contábil"},
               {.nome = "DescrConta",
                .tipo = TipoCampo::String,
                .tamanho = 500,
                .caption = "Descrição da Conta Contábil"},
               {.nome = "CodigoCentroCusto", .tipo = TipoCampo::Integer, .caption = "Centro de Custo"},
               {.nome = "DescrCentroCusto",
                .tipo = TipoCampo::String,
                .tamanho = 50,
                .caption = "Descrição Centro de Custo"},
               fw::CampoValorResultado("SaldoAnterior", "Saldo Anterior"),
               {.nome = "CONTACTB", .tipo = TipoCampo::String, .tamanho = 50, .caption = "Conta"},
               fw::CampoValorResultado("SaldoAtual", "Saldo Atual")},
          // Synthetic accounts carry their analytic accounts' totals.
          .totaisGrade = false}},
    .menus = {{.categoria = "30 Consultas", .caption = "Balanço Patrimonial", .ordem = 120}},
};

} // namespace

TVornDPConsultaBalancoPatrimonial::TVornDPConsultaBalancoPatrimonial(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPConsultaBalancoPatrimonial) {}

std::string TVornDPConsultaBalancoPatrimonial::GetFormClass() const {
    return "TVornFMConsultaBalancoPatrimonial";
}

void TVornDPConsultaBalancoPatrimonial::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    // The row's filters name its company, establishment, account and the base date; synthetic accounts
    // have no entries of their own.
    AdicionarAcaoConsultarRazao(*this, Resultado(kResultadoDPConsultaBalancoPatrimonial), "Filtros",
                                "Filtros", "condIGUAL(TipoConta;A)");
    // The base date starts at the end of the working period, as the income statement's dates start at it.
    fw::IniciarNoFimDoPeriodo(Param("pDataBase"), GetSessao());
}

void TVornDPConsultaBalancoPatrimonial::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // The ledger shows the base date's year up to that date.
    const auto base = Param("pDataBase").GetAsDate();
    ParametrosConsultarRazao(*this, {{"pDataInicial", fw::Data(base.Ano(), 1, 1).ToString()}});
    FResultados.Executar(
        *this, Resultado(kResultadoDPConsultaBalancoPatrimonial), Param("pCodigoEmpresa").GetAsString(),
        [this](int empresa) { ExecutarEmpresa(empresa); },
        // The declared result is one column of accounts: the standard model's rows only.
        {.indice = "ClassifConta;TipoConta;DescrConta;CONTACTB",
         .cabe = [](const fw::TnClientDataSet& ds) { return ds.FindField("ClassifConta") != nullptr; }});
    FResultados.Publicar(*this);
}

// The chart configuration types each first-level group; without one, group 1 holds the assets and group 2
// the liabilities.
void TVornDPConsultaBalancoPatrimonial::GruposAtivoPassivo(int empresa) {
    FGruposAtivo.clear();
    FGruposPassivo.clear();
    const auto rs =
        fw::ExecutarSQLRO(GetSessao().GetConexao(),
                          "select CP.TIPOGRUPO1, CP.TIPOGRUPO2, CP.TIPOGRUPO3, CP.TIPOGRUPO4, "
                          "CP.TIPOGRUPO5, CP.TIPOGRUPO6, CP.TIPOGRUPO7, CP.TIPOGRUPO8, CP.TIPOGRUPO9 "
                          "from CFGPLANOESPEC CP where CP.CODIGOEMPRESA = :pCodigoEmpresa",
                          {empresa});
    if (rs->RecordCount() == 0) {
        FGruposAtivo = {"1"};
        FGruposPassivo = {"2"};
        return;
    }
    for (int g = 1; g <= kGruposDPConsultaBalancoPatrimonial; ++g) {
        const auto& v = rs->Valor(0, static_cast<std::size_t>(g - 1));
        const int tipo = v.IsNull() ? 0 : v.AsInt();
        if (tipo == fw::kTipoGrupoAtivo) FGruposAtivo.push_back(std::to_string(g));
        if (tipo == fw::kTipoGrupoPassivo) FGruposPassivo.push_back(std::to_string(g));
    }
    if (FGruposAtivo.empty())
        throw fw::ENError("A configuração do plano de contas da empresa não tem nenhum grupo do tipo Ativo.");
    if (FGruposPassivo.empty())
        throw fw::ENError(
            "A configuração do plano de contas da empresa não tem nenhum grupo do tipo Passivo.");
}

void TVornDPConsultaBalancoPatrimonial::CarregarParametros(int empresa) {
    const auto sim = [this](const char* alias) { return Param(alias).GetAsBool(); };
    FParams = consulta_balanco::TnParametroConf{};
    FParams.CodigoEmpresa = std::to_string(empresa);
    FParams.CodigoEstab = Param("pCodigoEstab").GetAsString();
    FParams.Modelo = fw::InteiroOuZero(fw::Trim(Param("pModelo").GetAsString()));
    FParams.DataBase = Param("pDataBase").GetAsDate();
    FParams.IncluirSaldoAnterior = sim("pIncluirSaldoAnterior");
    FParams.ImprimirSomenteSintetica = sim("pImprimirSomenteSintetica");
    FParams.EntraBalanco = sim("pEntraBalanco");
    FParams.ImpSaldoZero = sim("pImpSaldoZero");
    FParams.DemonstrarUsuario = sim("pDemonstrarUsuario");
    FParams.DetalharClienteFornecedor = sim("pDetalharClienteFornecedor");
    FParams.CodigoMoeda = Param("pCodigoMoeda").GetAsString();
    FParams.CodigoIdioma = Param("pCodigoIdioma").GetAsString();
    FParams.GruposAtivo = FGruposAtivo;
    FParams.GruposPassivo = FGruposPassivo;
    if (FParams.IncluirSaldoAnterior) FParams.DataBaseAnterior = Param("pDataBaseAnterior").GetAsDate();
}

void TVornDPConsultaBalancoPatrimonial::ExecutarEmpresa(int empresa) {
    auto& progresso = Progresso();
    progresso.Texto(fmt::format("Empresa {}: calculando o balanço patrimonial", empresa));
    auto& atual = FResultados.NovoCds(empresa);
    GruposAtivoPassivo(empresa);
    CarregarParametros(empresa);
    auto& con = GetSessao().GetConexao();
    std::map<std::string, std::unique_ptr<fw::TnClientDataSet>> lista;
    con.StartTransactionRO(1);
    try {
        lista = consulta_balanco::Factory()
                    ->GerarSaldoPatrimonial(FParams)
                    ->AtualizaProgresso([&progresso](const std::string& t) { progresso.Avancar(0, t); })
                    .Executar();
    } catch (...) {
        con.RollBack(1);
        throw;
    }
    con.CommitRO(1);
    const auto apresentacao = consulta_balanco::Factory()->DataSetSaldo(FParams);
    for (auto& [chave, ds] : lista) {
        fw::CopyDataCDS(*ds, atual);
        atual.SetIndexFieldNames(ds->IndexFieldNames());
        apresentacao->SetarDefinicaoFields(atual);
    }
    atual.First();
    auto& grid = FResultados.NovoGrid(empresa, atual);
    grid.ConfigurarGridFields(true, true);
    grid.LimparBandas();
    apresentacao->ConfigurarBandsCalculadas(grid);
    MontarDocumento(empresa, atual);
}

void TVornDPConsultaBalancoPatrimonial::MontarDocumento(int empresa, fw::TnClientDataSet& ds) {
    auto doc = CabecalhoDocumentoConsulta(empresa, FParams.CodigoEstab, "Balanço Patrimonial",
                                          FParams.DemonstrarUsuario);
    doc.periodo = "Data Base: " + FParams.DataBase.ToString();
    if (FParams.IncluirSaldoAnterior) {
        doc.legendaComparativo = "Data Anterior: " + FParams.DataBaseAnterior.ToString();
        doc.colunas.push_back(FParams.DataBaseAnterior.ToString());
    }
    doc.colunas.push_back(FParams.DataBase.ToString());
    if (FParams.Modelo == consulta_balanco::kModeloDuasColunas) {
        doc.tituloEsquerda = "ATIVO";
        doc.tituloDireita = "PASSIVO";
        doc.linhas = LinhasDocumentoBalanco(ds, "Ativo", FParams.IncluirSaldoAnterior);
        doc.linhasDireita = LinhasDocumentoBalanco(ds, "Passivo", FParams.IncluirSaldoAnterior);
    } else {
        doc.linhas = LinhasDocumentoBalanco(ds, "", FParams.IncluirSaldoAnterior);
    }
    FResultados.AdicionarDocumento(std::move(doc));
}

static const fw::RegistrarClasse<TVornDPConsultaBalancoPatrimonial> regDPConsultaBalancoPatrimonial{
    kClasseDPConsultaBalancoPatrimonial, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConsultaBalancoPatrimonial, kClasseDPConsultaBalancoPatrimonial)};

} // namespace vorn
