#include "core/sped_ecd/VornDPAjustarApelidoPlanoEspec_U.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/base/Variant.h"
#include "framework/data/TnField.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <tuple>

namespace vorn::ecd {
namespace {

using fw::Variant;

fw::CampoResultado TextoDPAjustarApelido(const char* nome, int tamanho, const char* caption) {
    return {.nome = nome, .tipo = fw::TipoCampo::String, .tamanho = tamanho, .caption = caption};
}

fw::CampoResultado InteiroDPAjustarApelido(const char* nome, const char* caption) {
    return {.nome = nome, .tipo = fw::TipoCampo::Integer, .caption = caption};
}

fw::CampoResultado ValorDPAjustarApelido(const char* nome, const char* caption) {
    return {.nome = nome,
            .tipo = fw::TipoCampo::FMTBcd,
            .tamanho = 14,
            .escala = 2,
            .caption = caption,
            .formato = "#,##0.00"};
}

const fw::DeclaracaoProcesso kDeclDPAjustarApelidoPlanoEspec{
    .caption = "Manutenção de Dados do Plano de Contas Anterior",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .requerido = true},
              // Left empty, the run fills it with the company's fiscal-year start.
              {.alias = "pCompetencia", .caption = "Competência", .dicionario = "DICDATAMESANO"},
              {.alias = "pTipoProcessamento",
               .caption = "Processamento",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Arquivo ECD=1;Manual=2"},
              {.alias = "pSugerirValores",
               .caption = "Sugerir Valores",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "1",
               .regras = {.habilitado = "IGUAL ( PTIPOPROCESSAMENTO, 1)",
                          .requerido = "IGUAL ( PTIPOPROCESSAMENTO, 1)",
                          .limpar = "NOT(IGUAL ( PTIPOPROCESSAMENTO, 1))"},
               .listaValores = "Conforme saldo inicial do I155=1;Conforme saldo final do I155=2"},
              {.alias = "pArquivo",
               .caption = "Caminho do Arquivo",
               .hint = "Informe o caminho e arquivo para importação",
               .dicionario = "DICARQUIVOABRIR",
               .regras = {.requerido = "IGUAL ( PTIPOPROCESSAMENTO , 1 )"},
               .filtroArquivo = "Arquivo ECD (*.txt;*.zip)|*.txt;*.zip|Todos (*.*)|*.*"}},
    .resultados =
        {{.nome = "nClientDataSet",
          .campos = {InteiroDPAjustarApelido("CODIGOEMPRESA", "Código Empresa"),
                     InteiroDPAjustarApelido("CODIGOESTAB", "Filial"),
                     TextoDPAjustarApelido("TIPOCONTA", 1, "Tipo"),
                     TextoDPAjustarApelido("CLASSIFCONTA", 30, "Classificação"),
                     {.nome = "CONTACTB", .tipo = fw::TipoCampo::Largeint, .caption = "Conta Contábil"},
                     TextoDPAjustarApelido("DESCRCONTA", 50, "Descrição Conta Contábil"),
                     {.nome = "NATURSALDO", .caption = "Natureza Saldo", .dicionario = "DICNATURSALDO"},
                     ValorDPAjustarApelido("VALORSALDO", "Saldo Inicial"),
                     InteiroDPAjustarApelido("TEMALTERACAO", "Alterada"),
                     TextoDPAjustarApelido("DATASALDO", 20, "Período Saldo")},
          .totaisGrade = false,
          .sinteticas = fw::LinhasSinteticas{.campo = "TIPOCONTA", .valor = "S"}},
         {.nome = "nClientDataSetDet",
          .campos =
              {InteiroDPAjustarApelido("CODIGOEMPRESA", "Código Empresa"),
               InteiroDPAjustarApelido("CODIGOESTAB", "Filial"),
               {.nome = "CONTACTB", .tipo = fw::TipoCampo::Largeint, .caption = "Conta Contábil"},
               InteiroDPAjustarApelido("SEQUENCIA", "Sequência"),
               TextoDPAjustarApelido("CLASSIFCONTAANTERIOR", 50, "Classificação Contábil Plano Anterior"),
               TextoDPAjustarApelido("CONTACTBANTERIOR", 50, "Conta Contábil Plano Anterior"),
               TextoDPAjustarApelido("DESCRCONTAANTERIOR", 50, "Descrição Conta Contábil Plano Anterior"),
               {.nome = "NATURSALDO", .caption = "Natureza Saldo", .dicionario = "DICNATURSALDO"},
               ValorDPAjustarApelido("VALORSALDO", "Valor do Saldo Inicial do Período"),
               TextoDPAjustarApelido("NOVACLASSIFCONTAANTERIOR", 50, "Classificação Sugerida Plano Anterior"),
               TextoDPAjustarApelido("NOVACONTACTBANTERIOR", 50, "Conta Contábil"),
               TextoDPAjustarApelido("NOVADESCRCONTAANTERIOR", 50, "Descrição Sugerida"),
               {.nome = "NOVANATURSALDO", .caption = "Nova Natureza", .dicionario = "DICNATURSALDO"},
               ValorDPAjustarApelido("NOVOVALORSALDO", "Novo Saldo"),
               InteiroDPAjustarApelido("TEMALTERACAO", "Alterada")},
          .sinteticas = std::nullopt,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar",
                                        .inserir = true,
                                        .campoEstilo = "TEMALTERACAO",
                                        .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "ECD - Manutenção de Dados do Plano de Contas Anterior (I157)",
               .ordem = 170}},
};

std::optional<std::string> TextoOpcDPAjustarApelido(fw::TnClientDataSet& ds, const char* campo) {
    const auto& f = ds.FieldByName(campo);
    return f.IsNull() ? std::nullopt : std::optional(f.AsString());
}

std::optional<int> InteiroOpcDPAjustarApelido(fw::TnClientDataSet& ds, const char* campo) {
    const auto& f = ds.FieldByName(campo);
    return f.IsNull() ? std::nullopt : std::optional(f.AsInteger());
}

std::optional<fw::Decimal> ValorOpcDPAjustarApelido(fw::TnClientDataSet& ds, const char* campo) {
    const auto& f = ds.FieldByName(campo);
    return f.IsNull() ? std::nullopt : std::optional(f.AsDecimal());
}

template <class T> Variant OpcDPAjustarApelido(const std::optional<T>& v) {
    return v ? Variant(*v) : Variant();
}

std::filesystem::path NaPastaDadosDPAjustarApelido(const std::string& texto, const char* alias) {
    try {
        return fw::CaminhoDentroDe(fw::PegarPastaDados(), fw::Trim(texto));
    } catch (const fw::ENError&) {
        throw fw::EnParam(alias, "O caminho informado deve estar dentro da pasta de dados da instalação.");
    }
}

} // namespace

TVornDPAjustarApelidoPlanoEspec::TVornDPAjustarApelidoPlanoEspec(fw::Sessao& sessao)
    : TnDMPowerParamTab(sessao, kDeclDPAjustarApelidoPlanoEspec), plano_(sessao, ControleMensagem()) {
    CriarTab("tabDadosContas", "Dados Contas");
    SetActionGravar(true);
    SetActionCancelar(true);
    auto& contas = Contas();
    for (const char* oculto : {"CODIGOEMPRESA", "CODIGOESTAB", "TEMALTERACAO"})
        contas.FieldByName(oculto).SetVisible(false);
    for (auto& f : contas.Fields())
        f.SetReadOnly(true);
    contas.SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        if (!carregando_) throw fw::ENError("Não é permitido inserir registros.");
    });
    contas.SetEvento(fw::Evento::BeforeDelete, [this](fw::TnClientDataSet&) {
        if (!carregando_) throw fw::ENError("Não é permitido excluir registros.");
    });
    auto& det = Detalhe();
    for (const char* oculto : {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "SEQUENCIA", "TEMALTERACAO"})
        det.FieldByName(oculto).SetVisible(false);
    // A row typed under the current account: the next number on screen and the account's nature.
    det.SetEvento(fw::Evento::OnNewRecord, [this](fw::TnClientDataSet& ds) {
        if (carregando_) return;
        auto& grade = Contas();
        const auto& p = plano_.Parametros();
        int maior = 0;
        for (const auto& l : plano_.Linhas())
            maior = std::max(maior, l.sequencia);
        fw::GravarAutomatico(ds.FieldByName("CODIGOEMPRESA"), Variant(p.empresa));
        fw::GravarAutomatico(ds.FieldByName("CODIGOESTAB"), Variant(p.estab));
        fw::GravarAutomatico(ds.FieldByName("SEQUENCIA"), Variant(std::max(maior + 1, ds.RecordCount())));
        if (grade.IsEmpty()) return;
        if (ds.FieldByName("CONTACTB").IsNull())
            fw::GravarAutomatico(ds.FieldByName("CONTACTB"), grade.FieldByName("CONTACTB").Value());
        fw::GravarAutomatico(ds.FieldByName(p.tipoProcessamento == 2 ? "NATURSALDO" : "NOVANATURSALDO"),
                             grade.FieldByName("NATURSALDO").Value());
    });
    // A row missing a required value is refused before it is posted, and stays in edit.
    det.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) {
        if (!carregando_) plano_.ValidarLinha(LinhaDaGrade(ds, 0));
    });
    det.SetEvento(fw::Evento::AfterPost, [this](fw::TnClientDataSet&) { DetalheDepoisPost(); });
    CriarAcoes();
    det.SetEvento(fw::Evento::AfterDelete, [this](fw::TnClientDataSet&) {
        if (!carregando_) SetTemAlteracao(true);
    });
}

void TVornDPAjustarApelidoPlanoEspec::CriarAcoes() {
    auto& salvar = AddAction("nActSalvarConfiguracoes", "Salvar configurações", [this](fw::TnAction&) {
        if (const auto arquivo =
                fw::SelecionarArquivo(fw::ModoArquivo::Salvar, "*.xml|*.xml", "SalvarConfiguracoesI157"))
            SalvarConfiguracoes(arquivo->string());
    });
    salvar.SetAtalho("Ctrl+Shift+S");
    auto& abrir = AddAction("nActAbrirConfiguracoes", "Abrir configurações", [this](fw::TnAction&) {
        if (const auto arquivo =
                fw::SelecionarArquivo(fw::ModoArquivo::Abrir, "*.xml|*.xml", "AbrirConfiguracoesI157"))
            AbrirConfiguracoes(arquivo->string());
    });
    abrir.SetAtalho("Ctrl+Shift+A");
    auto& excluir =
        AddAction("nActOperacaoDatasetExcluir", "Excluir Registros do período", [this](fw::TnAction&) {
            if (Detalhe().IsEmpty()) return;
            if (fw::nMessageDlg(
                    "Este processo fará com que o sistema delete todos os registros detalhes pertinentes "
                    "as informações do registro I157 do Sped Contábil no período selecionado, Deseja "
                    "continuar?",
                    fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "ExcluirRegistrosI157Conta") != 0)
                return;
            plano_.ExcluirConta(Detalhe().FieldByName("CONTACTB").AsInt64());
        });
    excluir.SetHint("Excluir Registros do período");
    PublicarAcaoResultado("nActOperacaoDatasetExcluir");
    AddAction("nActExcluirReferenciamentosLote", "Excluir Referenciamentos em Lote", [this](fw::TnAction&) {
        ExcluirReferenciamentosEmLote();
    }).SetAtalho("Ctrl+Shift+Delete");
    AddAction("nActCarregarSaldoInicial", "Carregar Saldo Inicial da Competência", [this](fw::TnAction&) {
        CarregarSaldoInicial();
    }).SetAtalho("Ctrl+R");
    for (const char* acao : {"nActSalvarConfiguracoes", "nActAbrirConfiguracoes",
                             "nActExcluirReferenciamentosLote", "nActCarregarSaldoInicial"})
        PublicarAcaoPainel(acao);
}

// The month the user types, "mm/aaaa" or a date; nothing when given up or not a month.
std::optional<fw::Data> TVornDPAjustarApelidoPlanoEspec::PerguntarCompetencia(const std::string& finalidade) {
    std::string texto;
    if (!fw::nInputQuery("Competência para " + finalidade + ":", "Informe a competência.", texto,
                         "CompetenciaI157"))
        return std::nullopt;
    texto = fw::Trim(texto);
    auto data = fw::Data::TryParse(texto);
    if (!data) data = fw::Data::TryParse("01/" + texto);
    if (!data) return std::nullopt;
    return data->PrimeiroDiaMes();
}

void TVornDPAjustarApelidoPlanoEspec::ExcluirReferenciamentosEmLote() {
    const auto mes = PerguntarCompetencia("excluir referenciamentos");
    if (!mes) return;
    if (fw::nMessageDlg(
            fmt::format("Este processo fará com que o sistema delete todos os registros detalhes "
                        "pertinentes as informações do registro I157 do Sped Contábil no período de "
                        "{:02}/{:04}.\r\n\r\nDeseja continuar?",
                        mes->Mes(), mes->Ano()),
            fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "ExcluirReferenciamentosI157") != 0)
        return;
    PlanoAnteriorI157::ExcluirPeriodo(GetSessao(), Param("pCodigoEmpresa").GetAsInteger(),
                                      Param("pCodigoEstab").GetAsInteger(), *mes);
    if (dadosCarregados_) Executar();
}

void TVornDPAjustarApelidoPlanoEspec::CarregarSaldoInicial() {
    const auto mes = PerguntarCompetencia("carregar saldo inicial");
    if (!mes) return;
    Param("pCompetencia").SetValue(mes->ToString());
    Executar();
    fw::nShowMessage("Saldos iniciais recarregados de acordo com a competência informada.");
}

TVornDPAjustarApelidoPlanoEspec::~TVornDPAjustarApelidoPlanoEspec() {
    if (!tabelaTemporaria_) return;
    try {
        PlanoAnteriorI157::LimparTabelaTemporaria(GetSessao(), tabelaTemporaria_->empresa,
                                                  tabelaTemporaria_->estab, GetSessao().GetUsuario().codigo);
    } catch (...) {
        // A closing screen leaves the rows to its next run, which replaces them.
    }
}

ParametrosI157 TVornDPAjustarApelidoPlanoEspec::LerParametros() {
    ParametrosI157 p;
    p.empresa = Param("pCodigoEmpresa").GetAsInteger();
    p.estab = Param("pCodigoEstab").GetAsInteger();
    if (!Param("pCompetencia").Vazio()) p.competencia = Param("pCompetencia").GetAsDate();
    p.tipoProcessamento = Param("pTipoProcessamento").GetAsString() == "2" ? 2 : 1;
    p.sugerirValores = Param("pSugerirValores").GetAsString() == "2" ? 2 : 1;
    if (!fw::Trim(Param("pArquivo").GetAsString()).empty())
        p.arquivo = NaPastaDadosDPAjustarApelido(Param("pArquivo").GetAsString(), "pArquivo");
    return p;
}

std::string TVornDPAjustarApelidoPlanoEspec::GetFormClass() const {
    return "TVornFPAjustarApelidoPlanoEspec";
}

void TVornDPAjustarApelidoPlanoEspec::DepoisConfigurar() {
    TnDMPowerParamTab::DepoisConfigurar();
    // On screen, the values this user's panel kept (the office's kind of file) over the defaults.
    if (PodeConfigurarVisual()) DisplayParamsLoad();
}

void TVornDPAjustarApelidoPlanoEspec::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    auto p = LerParametros();
    plano_.Validar(p);
    if (Param("pCompetencia").Vazio()) Param("pCompetencia").SetValue(p.competencia.ToString());
}

void TVornDPAjustarApelidoPlanoEspec::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    auto p = LerParametros();
    plano_.Validar(p);
    carregando_ = true;
    try {
        Contas().EmptyDataSet();
        Detalhe().EmptyDataSet();
        plano_.Carregar(p);
        PreencherContas();
        PreencherDetalhe();
    } catch (...) {
        carregando_ = false;
        throw;
    }
    carregando_ = false;
    dadosCarregados_ = true;
    if (fw::EhHttpExe() && plano_.ContasArquivo().RecordCount() > 0) {
        plano_.GravarTabelaTemporaria(GetSessao().GetUsuario().codigo);
        tabelaTemporaria_ = p;
    }
    const bool comArquivo = p.tipoProcessamento == 1;
    for (const char* campo : {"NOVACLASSIFCONTAANTERIOR", "NOVACONTACTBANTERIOR", "NOVADESCRCONTAANTERIOR",
                              "NOVANATURSALDO", "NOVOVALORSALDO"})
        Detalhe().FieldByName(campo).SetVisible(comArquivo);
    for (const char* campo :
         {"CLASSIFCONTAANTERIOR", "CONTACTBANTERIOR", "DESCRCONTAANTERIOR", "NATURSALDO", "VALORSALDO"})
        Detalhe().FieldByName(campo).SetReadOnly(comArquivo);
    SetTemAlteracao(plano_.TeveAlteracao());
}

void TVornDPAjustarApelidoPlanoEspec::PreencherContas() {
    auto& ds = Contas();
    const auto& p = plano_.Parametros();
    const auto periodo = fmt::format("{:02}/{:04}", p.competencia.Mes(), p.competencia.Ano());
    for (const auto& c : plano_.Contas()) {
        ds.Append();
        fw::GravarAutomatico(ds.FieldByName("CODIGOEMPRESA"), Variant(p.empresa));
        fw::GravarAutomatico(ds.FieldByName("CODIGOESTAB"), Variant(p.estab));
        fw::GravarAutomatico(ds.FieldByName("TIPOCONTA"), Variant(c.sintetica ? "S" : "A"));
        fw::GravarAutomatico(ds.FieldByName("CLASSIFCONTA"), Variant(c.classificacao));
        fw::GravarAutomatico(ds.FieldByName("CONTACTB"), Variant(c.conta));
        fw::GravarAutomatico(ds.FieldByName("DESCRCONTA"), Variant(c.descricao));
        fw::GravarAutomatico(ds.FieldByName("NATURSALDO"), Variant(c.natureza));
        fw::GravarAutomatico(ds.FieldByName("VALORSALDO"), Variant(c.saldo));
        fw::GravarAutomatico(ds.FieldByName("TEMALTERACAO"), Variant(c.temAlteracao ? 1 : 0));
        fw::GravarAutomatico(ds.FieldByName("DATASALDO"),
                             Variant(c.saldo.IsZero() ? std::string{} : periodo));
        ds.Post();
    }
    ds.First();
}

void TVornDPAjustarApelidoPlanoEspec::PreencherDetalhe() {
    auto& ds = Detalhe();
    const bool antes = carregando_;
    carregando_ = true;
    ds.EmptyDataSet();
    const auto& p = plano_.Parametros();
    auto linhas = plano_.Linhas();
    std::ranges::stable_sort(linhas, [](const LinhaI157& a, const LinhaI157& b) {
        return std::tie(a.conta, a.sequencia) < std::tie(b.conta, b.sequencia);
    });
    for (const auto& l : linhas) {
        ds.Append();
        fw::GravarAutomatico(ds.FieldByName("CODIGOEMPRESA"), Variant(p.empresa));
        fw::GravarAutomatico(ds.FieldByName("CODIGOESTAB"), Variant(p.estab));
        fw::GravarAutomatico(ds.FieldByName("CONTACTB"), Variant(l.conta));
        fw::GravarAutomatico(ds.FieldByName("SEQUENCIA"), Variant(l.sequencia));
        fw::GravarAutomatico(ds.FieldByName("CLASSIFCONTAANTERIOR"), Variant(l.classifAnterior));
        fw::GravarAutomatico(ds.FieldByName("CONTACTBANTERIOR"), Variant(l.contaAnterior));
        fw::GravarAutomatico(ds.FieldByName("DESCRCONTAANTERIOR"), Variant(l.descrAnterior));
        fw::GravarAutomatico(ds.FieldByName("NATURSALDO"), OpcDPAjustarApelido(l.natureza));
        fw::GravarAutomatico(ds.FieldByName("VALORSALDO"), OpcDPAjustarApelido(l.valor));
        fw::GravarAutomatico(ds.FieldByName("NOVACLASSIFCONTAANTERIOR"), OpcDPAjustarApelido(l.novaClassif));
        fw::GravarAutomatico(ds.FieldByName("NOVACONTACTBANTERIOR"), OpcDPAjustarApelido(l.novaConta));
        fw::GravarAutomatico(ds.FieldByName("NOVADESCRCONTAANTERIOR"), OpcDPAjustarApelido(l.novaDescr));
        fw::GravarAutomatico(ds.FieldByName("NOVANATURSALDO"), OpcDPAjustarApelido(l.novaNatureza));
        fw::GravarAutomatico(ds.FieldByName("NOVOVALORSALDO"), OpcDPAjustarApelido(l.novoValor));
        fw::GravarAutomatico(ds.FieldByName("TEMALTERACAO"), Variant(l.temAlteracao ? 1 : 0));
        ds.Post();
    }
    ds.First();
    carregando_ = antes;
}

LinhaI157 TVornDPAjustarApelidoPlanoEspec::LinhaDaGrade(fw::TnClientDataSet& ds, int sequencia) {
    return {.conta = ds.FieldByName("CONTACTB").AsInt64(),
            .sequencia =
                ds.FieldByName("SEQUENCIA").IsNull() ? sequencia : ds.FieldByName("SEQUENCIA").AsInteger(),
            .classifAnterior = TextoOpcDPAjustarApelido(ds, "CLASSIFCONTAANTERIOR").value_or(""),
            .contaAnterior = TextoOpcDPAjustarApelido(ds, "CONTACTBANTERIOR").value_or(""),
            .descrAnterior = TextoOpcDPAjustarApelido(ds, "DESCRCONTAANTERIOR").value_or(""),
            .natureza = InteiroOpcDPAjustarApelido(ds, "NATURSALDO"),
            .valor = ValorOpcDPAjustarApelido(ds, "VALORSALDO"),
            .novaClassif = TextoOpcDPAjustarApelido(ds, "NOVACLASSIFCONTAANTERIOR"),
            .novaConta = TextoOpcDPAjustarApelido(ds, "NOVACONTACTBANTERIOR"),
            .novaDescr = TextoOpcDPAjustarApelido(ds, "NOVADESCRCONTAANTERIOR"),
            .novaNatureza = InteiroOpcDPAjustarApelido(ds, "NOVANATURSALDO"),
            .novoValor = ValorOpcDPAjustarApelido(ds, "NOVOVALORSALDO"),
            .temAlteracao =
                !ds.FieldByName("TEMALTERACAO").IsNull() && ds.FieldByName("TEMALTERACAO").AsInteger() != 0};
}

void TVornDPAjustarApelidoPlanoEspec::LerDetalhe() {
    auto& ds = Detalhe();
    if (ds.EmEdicao()) ds.Post();
    std::vector<LinhaI157> linhas;
    const auto bm = ds.GetBookmark();
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.push_back(LinhaDaGrade(ds, static_cast<int>(linhas.size())));
    if (bm.Valido()) ds.GotoBookmark(bm);
    plano_.Linhas() = std::move(linhas);
}

// A row the user posted: checked and adjusted by the plan, the grid shown again as the plan has it.
void TVornDPAjustarApelidoPlanoEspec::DetalheDepoisPost() {
    if (carregando_) return;
    auto& ds = Detalhe();
    const auto conta = ds.FieldByName("CONTACTB").AsInt64();
    const int sequencia = ds.FieldByName("SEQUENCIA").IsNull() ? -1 : ds.FieldByName("SEQUENCIA").AsInteger();
    carregando_ = true;
    try {
        LerDetalhe();
        auto& linhas = plano_.Linhas();
        const auto it = std::ranges::find_if(
            linhas, [&](const LinhaI157& l) { return l.conta == conta && l.sequencia == sequencia; });
        if (it != linhas.end()) plano_.PostarLinha(static_cast<std::size_t>(it - linhas.begin()));
        PreencherDetalhe();
        ds.Locate("CONTACTB;SEQUENCIA", {Variant(conta), Variant(sequencia)});
    } catch (...) {
        carregando_ = false;
        throw;
    }
    carregando_ = false;
    SetTemAlteracao(true);
}

void TVornDPAjustarApelidoPlanoEspec::actGravarExecute() {
    LerDetalhe();
    plano_.SetTeveAlteracao(plano_.TeveAlteracao() || pTeveAlteracao());
    plano_.Gravar();
    carregando_ = true;
    PreencherDetalhe();
    carregando_ = false;
    TnDMPowerParamTab::actGravarExecute();
}

void TVornDPAjustarApelidoPlanoEspec::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    Executar();
}

void TVornDPAjustarApelidoPlanoEspec::SalvarConfiguracoes(const std::string& caminho) {
    LerDetalhe();
    plano_.SalvarConfiguracao(NaPastaDadosDPAjustarApelido(caminho, "pArquivo"));
}

void TVornDPAjustarApelidoPlanoEspec::AbrirConfiguracoes(const std::string& caminho) {
    LerDetalhe();
    plano_.AbrirConfiguracao(NaPastaDadosDPAjustarApelido(caminho, "pArquivo"));
    carregando_ = true;
    PreencherDetalhe();
    carregando_ = false;
    SetTemAlteracao(plano_.TeveAlteracao());
}

static const fw::RegistrarClasse<TVornDPAjustarApelidoPlanoEspec> regDPAjustarApelidoPlanoEspec{
    "TVornDPAjustarApelidoPlanoEspec", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPAjustarApelidoPlanoEspec, "TVornDPAjustarApelidoPlanoEspec")};

} // namespace vorn::ecd
