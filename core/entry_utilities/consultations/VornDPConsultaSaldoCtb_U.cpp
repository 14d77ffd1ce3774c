#include "core/entry_utilities/consultations/VornDPConsultaSaldoCtb_U.h"

#include "core/entry_utilities/AbrirLctoCtb.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/TnApelidoEstab.h"
#include "framework/web/ShowReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <queue>
#include <utility>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseDPConsultaSaldoCtb = "TVornDPConsultaSaldoCtb";
constexpr const char* kGradeConsultaSaldoCtb = "nClientDataSet";
constexpr const char* kMotorConsultaSaldoCtb = "TVornDPGerarSaldoCtbIndividual";
constexpr const char* kTagMotorConsultaSaldoCtb = "ConsultaSaldoCtb";
constexpr const char* kTagLctoConsultaSaldoCtb = "Individual";
constexpr const char* kFormatoValorConsultaSaldoCtb = "#,##0.00";
constexpr int kTipoSinteticaConsultaSaldoCtb = 1;
constexpr int kTipoAnaliticaConsultaSaldoCtb = 2;
constexpr int kOrigemSaldoConsultaSaldoCtb = 1;
constexpr int kOrigemLctoConsultaSaldoCtb = 2;
constexpr int kPorContaConsultaSaldoCtb = 0;
constexpr int kDiarioConsultaSaldoCtb = 1;
constexpr int kMensalConsultaSaldoCtb = 2;

fw::CampoResultado TextoConsultaSaldoCtb(std::string nome, int tamanho, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::String,
            .tamanho = tamanho,
            .caption = std::move(caption)};
}

const fw::DeclaracaoProcesso kDeclDPConsultaSaldoCtb{
    .caption = "Consulta dos Saldos Contábeis",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .posicao = 0},
              {.alias = "pTipoSaldoCtb",
               .caption = "Tipo Saldo",
               .hint = "Selecione o tipo do saldo contábil a calcular",
               .tipo = TipoItemParam::Combo,
               .padrao = "0",
               .visivel = false,
               .listaValores = "Societário=0;Fiscal=1",
               .posicao = 1},
              {.alias = "pDataInicial",
               .caption = "Data Inicial",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true,
               .posicao = 2},
              {.alias = "pDataFinal",
               .caption = "Data Final",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true,
               .posicao = 3},
              {.alias = "pContaCtb",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CONTACTB",
               .requerido = true,
               .posicao = 4},
              {.alias = "pCodigoEstab",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CODIGOESTAB",
               .posicao = 5},
              {.alias = "pTipoCons",
               .caption = "Agrupamento",
               .tipo = TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Conta=0;Diário=1;Mensal=2",
               .posicao = 6},
              {.alias = "pExibir",
               .caption = "Exibir",
               .tipo = TipoItemParam::Combo,
               .padrao = "0",
               .visivel = false,
               .listaValores = "Analítico=0;Sintético=1",
               .posicao = 7},
              {.alias = "pCodigoMoeda", .dicionario = "CODIGOMOEDA", .posicao = 8},
              {.alias = "pImpSaldoZero",
               .caption = "Listar Contas sem Movimento",
               .tipo = TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true,
               .posicao = 9},
              {.alias = "pRelacionarFiliais",
               .caption = "Relacionar Filiais",
               .tipo = TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true,
               .posicao = 10}},
    .resultados = {{.nome = kGradeConsultaSaldoCtb,
                    .campos = {TextoConsultaSaldoCtb("CONTROLE", 1, " "),
                               {.nome = "CONTACTB", .tipo = TipoCampo::Largeint, .caption = "Conta"},
                               TextoConsultaSaldoCtb("TIPO", 1, "S"),
                               TextoConsultaSaldoCtb("DESCRCONTA", 300, "Descrição"),
                               {.nome = "DATASALDO", .dicionario = "DICDATA"},
                               TextoConsultaSaldoCtb("SALDOANTERIOR", 20, "Saldo Anterior"),
                               TextoConsultaSaldoCtb("DEBITO", 20, "Débito"),
                               TextoConsultaSaldoCtb("CREDITO", 20, "Crédito"),
                               TextoConsultaSaldoCtb("MOVIMENTO", 20, "Movimento"),
                               TextoConsultaSaldoCtb("SALDOATUAL", 20, "Saldo Atual"),
                               {.nome = "CODIGOESTAB", .tipo = TipoCampo::Smallint, .caption = "Estab."},
                               {.nome = "TIPOCONTA", .tipo = TipoCampo::Smallint, .caption = "Tipo Conta"},
                               TextoConsultaSaldoCtb("CLASSIFCONTA", 30, "Classificação"),
                               {.nome = "ORIGEMDADO", .tipo = TipoCampo::Smallint, .caption = "Origem"},
                               {.nome = "SEQ", .tipo = TipoCampo::Integer, .caption = "Seq"},
                               TextoConsultaSaldoCtb("APELIDOESTAB", 10, "Filial"),
                               {.nome = "CODIGOEMPRESA", .tipo = TipoCampo::Smallint, .caption = "Empresa"},
                               {.nome = "CHAVELCTOCTB", .tipo = TipoCampo::Largeint, .caption = "Sequência"}},
                    .totaisGrade = false}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "30 Consultas",
               .caption = "Saldos Contábeis",
               .ordem = 160,
               .atalho = "Ctrl+Shift+F10"}},
};

enum ColunaGradeConsultaSaldoCtb : std::size_t {
    gControle,
    gConta,
    gTipo,
    gDescr,
    gData,
    gAnterior,
    gDebito,
    gCredito,
    gMovimento,
    gAtual,
    gEstab,
    gTipoConta,
    gClassif,
    gOrigem,
    gSeq,
    gApelido,
    gEmpresa,
    gChave,
    kQtdColunasConsultaSaldoCtb,
};

int InteiroConsultaSaldoCtb(const std::string& texto) {
    int valor = 0;
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return ec == std::errc{} && p == texto.data() + texto.size() ? valor : 0;
}

std::string IndiceGradeConsultaSaldoCtb(bool relacionarFiliais) {
    return relacionarFiliais ? "DATASALDO;CODIGOESTAB;CLASSIFCONTA;TIPOCONTA;SEQ"
                             : "DATASALDO;CLASSIFCONTA;TIPOCONTA;SEQ;CODIGOESTAB";
}

} // namespace

TVornDPConsultaSaldoCtb::TVornDPConsultaSaldoCtb(fw::Sessao& s)
    : TnDMPowerParamGrid(s, kDeclDPConsultaSaldoCtb) {
    SetDBGridReadOnly(true);
    SetDBGridOrdenar(false);
}

std::string TVornDPConsultaSaldoCtb::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

std::vector<std::string> TVornDPConsultaSaldoCtb::PegarRelatorios() const {
    return {"VornRRSaldoCtb"};
}

int TVornDPConsultaSaldoCtb::Natureza(const std::string& classif) const {
    // A first character that is no group digit (0 included) takes group 1's nature.
    int grupo = 1;
    if (!classif.empty() && classif[0] >= '1' && classif[0] <= '9') grupo = classif[0] - '0';
    return naturezas_[static_cast<std::size_t>(grupo - 1)];
}

std::string TVornDPConsultaSaldoCtb::Formatado(const Decimal& valor, const std::string& classif) const {
    return fw::FormatFloat(Natureza(classif) == -1 ? "#,##0.00C;#,##0.00D" : "#,##0.00D;#,##0.00C", valor);
}

void TVornDPConsultaSaldoCtb::ExecutarProcesso() {
    TnDMPowerParamGrid::ExecutarProcesso();
    seq_ = 0;
    apelidos_.clear();
    lctosPeriodo_.reset();
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    codigoEmpresa_ = InteiroConsultaSaldoCtb(texto("pCodigoEmpresa"));
    int tipoSaldo = InteiroConsultaSaldoCtb(texto("pTipoSaldoCtb"));
    const auto inicio = Param("pDataInicial").GetAsDate();
    const auto fim = Param("pDataFinal").GetAsDate();
    tipoCons_ = std::clamp(InteiroConsultaSaldoCtb(texto("pTipoCons")), 0, 2);
    impSaldoZero_ = texto("pImpSaldoZero") == "1";
    relacionarFiliais_ = texto("pRelacionarFiliais") == "1";
    if (inicio.IsNull()) throw fw::EnParam("pDataInicial", "Data inicial incorreta!");
    if (fim.IsNull()) throw fw::EnParam("pDataFinal", "Data final incorreta!");
    inicio_ = inicio;
    fim_ = fim;

    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    auto& ifrs = fw::ControleOpcaoIFRS(sessao);
    ifrs.SetCodigoEmpresa(codigoEmpresa_);
    if (!ifrs.GetEhOptanteIFRS()) tipoSaldo = 0;
    const auto cfg = fw::PegarDadosCfgPlanoEspec(con, codigoEmpresa_);
    for (int g = 1; g <= 9; ++g)
        naturezas_[static_cast<std::size_t>(g - 1)] = cfg.NaturezaGrupo(g).value_or(0);

    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    grade.EmptyDataSet();
    grade.SetIndexFieldNames(IndiceGradeConsultaSaldoCtb(relacionarFiliais_));
    Progresso().Iniciar(0, "Buscando Saldos Contábeis...");

    // The engine's result, kept for expanding and collapsing.
    dados_.clear();
    porConta_.clear();
    porChave_.clear();
    porPai_.clear();
    analiticaPorClassif_.clear();
    {
        auto& motor =
            fw::CriarDMComo<fw::TnDMPowerParam>(kMotorConsultaSaldoCtb, nullptr, kTagMotorConsultaSaldoCtb);
        struct Destruir {
            ~Destruir() { fw::DestruirDM(kMotorConsultaSaldoCtb, kTagMotorConsultaSaldoCtb); }
        } destruir;
        motor.LimparParamsINI();
        motor.AplicarTextos({{"pTipoSaldoCtb", std::to_string(tipoSaldo)},
                             {"pCodigoEmpresa", std::to_string(codigoEmpresa_)},
                             {"pCodigoEstab", texto("pCodigoEstab")},
                             {"pContaCtb", texto("pContaCtb")},
                             {"pClassifConta", ""},
                             {"pDataInicial", inicio.ToISO()},
                             {"pDataFinal", fim.ToISO()},
                             {"pCodigoMoeda", texto("pCodigoMoeda")},
                             {"pCodigoHistCtb", ""},
                             {"pFiltroOrigemLcto", ""},
                             {"pRelacionarEstab", relacionarFiliais_ ? "1" : "0"},
                             {"pTipoAgruparData", std::to_string(tipoCons_)},
                             {"pTotalizarSintetica", "1"},
                             {"pConsiderarFiltroLctoCtb", "1"},
                             {"pListarContasMovimentoZero", impSaldoZero_ ? "1" : "0"}});
        motor.Executar();
        auto& r = motor.Resultado("nClientDataSet");
        const auto valor = [&](const char* campo) {
            const auto& f = r.FieldByName(campo);
            return f.IsNull() ? Decimal() : f.AsDecimal();
        };
        const auto inteiro = [&](const char* campo) {
            const auto& f = r.FieldByName(campo);
            return f.IsNull() ? 0 : static_cast<int>(f.AsInt64());
        };
        dados_.reserve(static_cast<std::size_t>(r.RecordCount()));
        for (r.First(); !r.Eof(); r.Next()) {
            Saldo s;
            s.conta = r.FieldByName("CONTACTB").AsInt64();
            s.classif = r.FieldByName("CLASSIFCONTA").AsString();
            s.tipoConta = inteiro("TIPOCONTA");
            s.descr =
                r.FieldByName("DESCRCONTA").IsNull() ? std::string() : r.FieldByName("DESCRCONTA").AsString();
            s.estab = inteiro("CODIGOESTAB");
            s.data = r.FieldByName("DATASALDO").IsNull() ? fw::Data() : r.FieldByName("DATASALDO").AsData();
            s.anterior = valor("SALDOANTERIOR");
            s.debito = valor("DEBITO");
            s.credito = valor("CREDITO");
            s.movimento = valor("MOVIMENTO");
            s.atual = valor("SALDOATUAL");
            s.semSaldoMov = inteiro("SEMSALDOMOV") == 1;
            dados_.push_back(std::move(s));
        }
    }
    for (std::size_t i = 0; i < dados_.size(); ++i) {
        const auto& s = dados_[i];
        porConta_[s.conta].push_back(i);
        porChave_.try_emplace({s.conta, s.data, s.estab}, i);
        porPai_[{fw::RetirarUltimoNivelClassificacao(s.classif), s.data, s.estab}].push_back(i);
        if (s.tipoConta == kTipoAnaliticaConsultaSaldoCtb)
            analiticaPorClassif_[{s.classif, s.data, s.estab}].push_back(i);
    }
    const auto porDataEEstab = [this](std::size_t a, std::size_t b) {
        return std::tie(dados_[a].data, dados_[a].estab) < std::tie(dados_[b].data, dados_[b].estab);
    };
    for (auto& [conta, linhas] : porConta_)
        std::stable_sort(linhas.begin(), linhas.end(), porDataEEstab);

    const auto contas = texto("pContaCtb");
    std::string filtro;
    try {
        filtro = fw::FilterInterval("CONTACTB", contas, fw::TipoFiltro::Numerico, true);
    } catch (const fw::ENError& e) {
        throw fw::EnParam("pContaCtb", e.what());
    }
    const auto rs = con.ExecuteQuery("select CONTACTB from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa" +
                                         filtro + " order by CLASSIFCONTA",
                                     {Variant(codigoEmpresa_)});
    grade.DisableControls();
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        InserirContaCtb(rs->Valor(i, 0).AsInt64());
    grade.EnableControls();
    if (fw::EhHttp()) {
        if (texto("pExibir") != "0" && !texto("pExibir").empty())
            EncolherTodos();
        else
            ExpandirTodos();
    }
    grade.First();
}

std::optional<TVornDPConsultaSaldoCtb::LinhaGrade>
TVornDPConsultaSaldoCtb::LinhaSaldo(const Saldo& s, bool& primeiro, int seq) {
    if (!impSaldoZero_) {
        if (s.semSaldoMov) return std::nullopt;
        if (tipoCons_ == kDiarioConsultaSaldoCtb && !primeiro && s.debito.IsZero() && s.credito.IsZero())
            return std::nullopt;
    }
    const bool abre = s.tipoConta == kTipoSinteticaConsultaSaldoCtb ||
                      (s.tipoConta == kTipoAnaliticaConsultaSaldoCtb && tipoCons_ == kDiarioConsultaSaldoCtb);
    LinhaGrade v(kQtdColunasConsultaSaldoCtb);
    v[gControle] = Variant(std::string(abre ? "+" : ""));
    v[gConta] = Variant(s.conta);
    v[gTipo] = Variant(std::string(s.tipoConta == kTipoSinteticaConsultaSaldoCtb ? "S" : ""));
    v[gDescr] = Variant(s.classif + "   " + s.descr);
    v[gData] = Variant(tipoCons_ == kMensalConsultaSaldoCtb ? s.data.UltimoDiaMes() : s.data);
    v[gAnterior] = Variant(Formatado(s.anterior, s.classif));
    v[gDebito] = Variant(fw::FormatFloat(kFormatoValorConsultaSaldoCtb, s.debito));
    v[gCredito] = Variant(fw::FormatFloat(kFormatoValorConsultaSaldoCtb, s.credito));
    v[gMovimento] = Variant(Formatado(s.movimento, s.classif));
    v[gAtual] = Variant(Formatado(s.atual, s.classif));
    v[gEstab] = Variant(s.estab);
    v[gTipoConta] = Variant(s.tipoConta);
    v[gClassif] = Variant(s.classif);
    v[gApelido] = Variant(Apelido(s.estab));
    v[gOrigem] = Variant(kOrigemSaldoConsultaSaldoCtb);
    v[gSeq] = Variant(seq);
    primeiro = false;
    return v;
}

void TVornDPConsultaSaldoCtb::AcrescentarLinha(const LinhaGrade& v) {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    grade.Append();
    for (std::size_t c = 0; c < v.size(); ++c)
        if (!v[c].IsNull()) grade.Fields()[c].SetValue(v[c]);
    grade.Post();
}

bool TVornDPConsultaSaldoCtb::AcrescentarSaldo(const Saldo& s, bool& primeiro, int seq) {
    auto linha = LinhaSaldo(s, primeiro, seq);
    if (linha) AcrescentarLinha(*linha);
    return linha.has_value();
}

void TVornDPConsultaSaldoCtb::InserirContaCtb(std::int64_t conta) {
    const auto it = porConta_.find(conta);
    if (it == porConta_.end()) return;
    bool primeiro = true;
    for (const auto i : it->second)
        if (AcrescentarSaldo(dados_[i], primeiro, seq_ + 1)) ++seq_;
}

std::vector<TVornDPConsultaSaldoCtb::LinhaGrade>
TVornDPConsultaSaldoCtb::LinhasSubConta(const std::string& classif, fw::Data data, int estab, int seq) {
    if (tipoCons_ == kMensalConsultaSaldoCtb) data = data.PrimeiroDiaMes();
    std::vector<std::size_t> filhas;
    if (const auto it = porPai_.find({classif, data, estab}); it != porPai_.end()) filhas = it->second;
    // An analytic account carrying the opened classification itself.
    if (const auto it = analiticaPorClassif_.find({classif, data, estab}); it != analiticaPorClassif_.end())
        filhas.insert(filhas.end(), it->second.begin(), it->second.end());
    std::sort(filhas.begin(), filhas.end());
    filhas.erase(std::unique(filhas.begin(), filhas.end()), filhas.end());
    std::vector<LinhaGrade> linhas;
    bool primeiro = true;
    for (const auto i : filhas) {
        const auto& s = dados_[i];
        const bool abre =
            s.tipoConta == kTipoSinteticaConsultaSaldoCtb ||
            (s.tipoConta == kTipoAnaliticaConsultaSaldoCtb && tipoCons_ == kDiarioConsultaSaldoCtb);
        auto linha = LinhaSaldo(s, primeiro, abre ? seq : seq_ + 1);
        if (!linha) continue;
        if (!abre) ++seq_;
        linhas.push_back(std::move(*linha));
    }
    return linhas;
}

void TVornDPConsultaSaldoCtb::InserirSubContaCtb(const std::string& classif, fw::Data data, int estab,
                                                 int seq) {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    const auto posicao = grade.GetBookmark();
    for (const auto& linha : LinhasSubConta(classif, data, estab, seq))
        AcrescentarLinha(linha);
    grade.GotoBookmark(posicao);
}

std::string TVornDPConsultaSaldoCtb::Apelido(int estab) {
    auto it = apelidos_.find(estab);
    if (it == apelidos_.end())
        it = apelidos_
                 .emplace(estab, fw::TnApelidoEstab(GetSessao().GetConexao()).Apelido(codigoEmpresa_, estab))
                 .first;
    return it->second;
}

std::vector<TVornDPConsultaSaldoCtb::LctoDia>
TVornDPConsultaSaldoCtb::LerLctos(std::optional<std::int64_t> conta, fw::Data inicio, fw::Data fim,
                                  int estab) {
    auto& sessao = GetSessao();
    std::vector<Variant> valores;
    std::string condicao = " and L.CODIGOEMPRESA = :pEmpresa and L.DATALCTOCTB between :pInicio and :pFim";
    valores.emplace_back(codigoEmpresa_);
    valores.emplace_back(inicio);
    valores.emplace_back(fim);
    if (estab != 0) {
        condicao += " and L.CODIGOESTAB = :pEstab";
        valores.emplace_back(estab);
    }
    // The entries the user's filter hides are no part of the engine's balances either.
    if (fw::FiltroLctoCtbAtivo(sessao)) {
        auto exclusao = fw::ExcluirFiltroLctoCtb(fw::CarregarFiltroLctoCtbAtivo(sessao), "L", "pFiltro");
        condicao += exclusao.condicao;
        for (auto& par : exclusao.valores)
            valores.push_back(std::move(par.second));
    }
    if (conta) {
        condicao += " and L.{LADO} = :pConta";
        valores.emplace_back(*conta);
    }
    // The side is told by a constant column: 'D' for the debit half, 'C' for the credit half.
    const auto lado = [&](const std::string& coluna, const std::string& origem) {
        return "select L." + coluna + " CONTACTB, L.CHAVELCTOCTB, L.CODIGOESTAB, L.DATALCTOCTB, " + origem +
               " ORIGEM, L.VALORLCTOCTB, L.COMPLHIST, H.DESCRHISTCTB from LCTOCTB L left join HISTORICOCTB H "
               "on "
               "H.CODIGOHISTCTB = L.CODIGOHISTCTB where L." +
               coluna + " is not null " + fw::TrocarFiltroNoSQL(condicao, "{LADO}", coluna);
    };
    // Debits before credits, each in key order.
    const auto rs = sessao.GetConexao().ExecuteQuery(
        lado("CONTACTBDEB", "'D'") + " union all " + lado("CONTACTBCRED", "'C'") + " order by 4, 5 desc, 2",
        valores);
    std::vector<LctoDia> lctos;
    lctos.reserve(rs->RecordCount());
    const auto texto = [&](std::size_t i, std::size_t c) {
        return rs->Valor(i, c).IsNull() ? std::string() : rs->Valor(i, c).AsString();
    };
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        lctos.push_back({.conta = rs->Valor(i, 0).AsInt64(),
                         .chave = rs->Valor(i, 1).AsInt64(),
                         .estab = rs->Valor(i, 2).IsNull() ? 0 : rs->Valor(i, 2).AsInt(),
                         .data = rs->Valor(i, 3).AsData(),
                         .debito = texto(i, 4) == "D",
                         .valor = rs->Valor(i, 5).IsNull() ? Decimal() : rs->Valor(i, 5).AsDecimal(),
                         .historico = fw::MontarHist(texto(i, 7), texto(i, 6))});
    return lctos;
}

void TVornDPConsultaSaldoCtb::CarregarLctosPeriodo() {
    // The period's entries read once, by account, day and establishment, and by account and day.
    lctosPeriodo_.emplace();
    for (auto& l : LerLctos(std::nullopt, inicio_, fim_, 0)) {
        (*lctosPeriodo_)[{l.conta, l.data, 0}].push_back(l);
        (*lctosPeriodo_)[{l.conta, l.data, l.estab}].push_back(std::move(l));
    }
}

std::vector<TVornDPConsultaSaldoCtb::LinhaGrade>
TVornDPConsultaSaldoCtb::LinhasLcto(std::int64_t conta, fw::Data data, int estab, const std::string& classif,
                                    int seq) {
    std::vector<LctoDia> lidos;
    const std::vector<LctoDia>* lctos = &lidos;
    if (lctosPeriodo_) {
        static const std::vector<LctoDia> kNenhum;
        const auto it = lctosPeriodo_->find({conta, data, estab});
        lctos = it == lctosPeriodo_->end() ? &kNenhum : &it->second;
    } else {
        lidos = LerLctos(conta, data, data, estab);
    }
    const int natureza = Natureza(classif);
    Decimal saldo;
    int tipoConta = 0;
    std::string classifConta;
    if (const auto it = porChave_.find({conta, data, estab}); it != porChave_.end()) {
        saldo = dados_[it->second].anterior;
        tipoConta = dados_[it->second].tipoConta;
        classifConta = dados_[it->second].classif;
    }
    std::vector<LinhaGrade> linhas;
    linhas.reserve(lctos->size());
    for (const auto& l : *lctos) {
        LinhaGrade v(kQtdColunasConsultaSaldoCtb);
        v[gControle] = Variant(std::string(" "));
        v[gConta] = Variant(l.chave);
        v[gTipo] = Variant(std::string(" "));
        v[gDescr] = Variant(l.historico);
        v[gData] = Variant(l.data);
        v[gAnterior] = Variant(Formatado(saldo, classif));
        v[l.debito ? gDebito : gCredito] = Variant(fw::FormatFloat(kFormatoValorConsultaSaldoCtb, l.valor));
        if (natureza == 1 || natureza == -1) {
            saldo += (l.debito == (natureza == 1)) ? l.valor : -l.valor;
            v[gMovimento] = Variant(fw::FormatFloat(l.debito ? "#,##0.00D" : "#,##0.00C", l.valor));
        }
        v[gAtual] = Variant(Formatado(saldo, classif));
        v[gEstab] = Variant(l.estab);
        v[gTipoConta] = Variant(tipoConta);
        v[gClassif] = Variant(classifConta);
        v[gOrigem] = Variant(kOrigemLctoConsultaSaldoCtb);
        v[gApelido] = Variant(Apelido(l.estab));
        v[gSeq] = Variant(seq);
        v[gEmpresa] = Variant(codigoEmpresa_);
        v[gChave] = Variant(l.chave);
        linhas.push_back(std::move(v));
    }
    return linhas;
}

void TVornDPConsultaSaldoCtb::InserirLctoContaCtb(std::int64_t conta, fw::Data data, int estab,
                                                  const std::string& classif, int seq) {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    const auto posicao = grade.GetBookmark();
    for (const auto& linha : LinhasLcto(conta, data, estab, classif, seq))
        AcrescentarLinha(linha);
    grade.GotoBookmark(posicao);
}

void TVornDPConsultaSaldoCtb::ExcluirLctoContaCtb(int seq) {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    const auto posicao = grade.GetBookmark();
    for (grade.Last(); !grade.Bof();) {
        if (grade.FieldByName("ORIGEMDADO").AsInt64() == kOrigemLctoConsultaSaldoCtb &&
            grade.FieldByName("SEQ").AsInt64() == seq) {
            grade.Delete();
            if (grade.IsEmpty()) break;
            if (grade.Eof()) grade.Last();
            continue;
        }
        grade.Prior();
    }
    grade.GotoBookmark(posicao);
}

void TVornDPConsultaSaldoCtb::ExcluirSubContaCtb(const std::string& classif, fw::Data data, int estab) {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    const auto posicao = grade.GetBookmark();
    // Below the classification, level by level: collapsing 1.1 leaves 1.10 alone.
    const auto abaixo = [&](const std::string& c) {
        return c.size() > classif.size() && c.starts_with(classif + ".");
    };
    for (grade.Last(); !grade.Bof();) {
        const auto c = grade.FieldByName("CLASSIFCONTA").IsNull()
                           ? std::string()
                           : grade.FieldByName("CLASSIFCONTA").AsString();
        const auto origem = grade.FieldByName("ORIGEMDADO").AsInt64();
        const auto dataLinha = grade.FieldByName("DATASALDO").AsData();
        bool apagar = false;
        if (origem == kOrigemSaldoConsultaSaldoCtb)
            apagar = abaixo(c) && dataLinha == data && grade.FieldByName("CODIGOESTAB").AsInt64() == estab;
        else if (origem == kOrigemLctoConsultaSaldoCtb)
            apagar = (abaixo(c) || c == classif) && dataLinha == data;
        if (apagar) {
            grade.Delete();
            if (grade.IsEmpty()) break;
            if (grade.Eof()) grade.Last();
            continue;
        }
        grade.Prior();
    }
    grade.GotoBookmark(posicao);
}

void TVornDPConsultaSaldoCtb::ExpandirItem() {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    if (!grade.Active() || grade.IsEmpty() || grade.FieldByName("CONTROLE").AsString() != "+") return;
    const auto tipoConta = grade.FieldByName("TIPOCONTA").AsInt64();
    const auto classif = grade.FieldByName("CLASSIFCONTA").AsString();
    const auto data = grade.FieldByName("DATASALDO").AsData();
    const int estab = static_cast<int>(grade.FieldByName("CODIGOESTAB").AsInt64());
    const int seq = static_cast<int>(grade.FieldByName("SEQ").AsInt64());
    const auto conta = grade.FieldByName("CONTACTB").AsInt64();
    if (grade.FieldByName("ORIGEMDADO").AsInt64() != kOrigemSaldoConsultaSaldoCtb) return;
    if (tipoConta == kTipoSinteticaConsultaSaldoCtb) {
        grade.Edit();
        grade.FieldByName("CONTROLE").SetValue(Variant(std::string("-")));
        grade.Post();
        InserirSubContaCtb(classif, data, estab, seq);
    } else if (tipoConta == kTipoAnaliticaConsultaSaldoCtb && tipoCons_ == kDiarioConsultaSaldoCtb) {
        grade.Edit();
        grade.FieldByName("CONTROLE").SetValue(Variant(std::string("-")));
        grade.Post();
        if (!(relacionarFiliais_ && estab == 0)) InserirLctoContaCtb(conta, data, estab, classif, seq);
    }
}

void TVornDPConsultaSaldoCtb::EncolherItem() {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    if (!grade.Active() || grade.IsEmpty() || grade.FieldByName("CONTROLE").AsString() != "-") return;
    if (grade.FieldByName("ORIGEMDADO").AsInt64() != kOrigemSaldoConsultaSaldoCtb) return;
    const auto tipoConta = grade.FieldByName("TIPOCONTA").AsInt64();
    const auto classif = grade.FieldByName("CLASSIFCONTA").AsString();
    const auto data = grade.FieldByName("DATASALDO").AsData();
    const int estab = static_cast<int>(grade.FieldByName("CODIGOESTAB").AsInt64());
    const int seq = static_cast<int>(grade.FieldByName("SEQ").AsInt64());
    if (tipoConta == kTipoSinteticaConsultaSaldoCtb) {
        grade.Edit();
        grade.FieldByName("CONTROLE").SetValue(Variant(std::string("+")));
        grade.Post();
        ExcluirSubContaCtb(classif, data, estab);
    } else if (tipoConta == kTipoAnaliticaConsultaSaldoCtb && tipoCons_ == kDiarioConsultaSaldoCtb) {
        grade.Edit();
        grade.FieldByName("CONTROLE").SetValue(Variant(std::string("+")));
        grade.Post();
        if (!(relacionarFiliais_ && estab == 0)) ExcluirLctoContaCtb(seq);
    }
}

void TVornDPConsultaSaldoCtb::ExpandirTodos() {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    if (!grade.Active()) return;
    grade.DisableControls();
    Progresso().Iniciar(0, "Expandir todos...");
    if (tipoCons_ == kDiarioConsultaSaldoCtb) CarregarLctosPeriodo();
    // A later single expansion reads its day afresh.
    struct Esquecer {
        std::optional<std::map<std::tuple<std::int64_t, fw::Data, int>, std::vector<LctoDia>>>& lctos;
        ~Esquecer() { lctos.reset(); }
    } esquecer{lctosPeriodo_};
    if (!grade.Filtered() && grade.IndexName().empty() &&
        grade.IndexFieldNames() == IndiceGradeConsultaSaldoCtb(relacionarFiliais_)) {
        ExpandirTodosDeUmaVez();
    } else {
        // Rows an expansion inserts lie after the row that opened them, so they are visited too.
        for (grade.First(); !grade.Eof(); grade.Next())
            if (grade.FieldByName("CONTROLE").AsString() == "+") ExpandirItem();
    }
    grade.EnableControls();
    grade.First();
}

// The same walk as expanding each "+" row in the grid's order, played over the rows' keys: every row an
// expansion makes sorts after the row that opened it, so the rows still to open, taken smallest first,
// come in the order the grid would visit them, and the rows made come in the order it would insert them.
// The new rows then enter the grid at once.
void TVornDPConsultaSaldoCtb::ExpandirTodosDeUmaVez() {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    struct Aberta {
        // The grid's key, then the order the row entered it.
        std::tuple<bool, fw::Data, int, std::string, int, int, int, std::size_t> chave;
        std::int64_t conta = 0;
        int tipoConta = 0;
        std::string classif;
        fw::Data data;
        int estab = 0;
        int seq = 0;
        bool operator>(const Aberta& o) const { return chave > o.chave; }
    };
    const auto aberta = [this](const fw::Variant& data, std::int64_t conta, int tipoConta,
                               std::string classif, int estab, int seq, std::size_t ordem) {
        Aberta a{.conta = conta,
                 .tipoConta = tipoConta,
                 .classif = std::move(classif),
                 .data = data.IsNull() ? fw::Data() : data.AsData(),
                 .estab = estab,
                 .seq = seq};
        // The columns before the classification: the date and, with branches related, the branch.
        a.chave = {!data.IsNull(), a.data, relacionarFiliais_ ? estab : 0, a.classif,
                   tipoConta,      seq,    relacionarFiliais_ ? 0 : estab, ordem};
        return a;
    };
    const auto abre = [this](int tipoConta) {
        return tipoConta == kTipoSinteticaConsultaSaldoCtb ||
               (tipoConta == kTipoAnaliticaConsultaSaldoCtb && tipoCons_ == kDiarioConsultaSaldoCtb);
    };
    std::priority_queue<Aberta, std::vector<Aberta>, std::greater<>> aAbrir;
    std::size_t ordem = 0;
    for (grade.First(); !grade.Eof(); grade.Next(), ++ordem) {
        const auto tipoConta = static_cast<int>(grade.FieldByName("TIPOCONTA").AsInt64());
        if (grade.FieldByName("CONTROLE").AsString() != "+" ||
            grade.FieldByName("ORIGEMDADO").AsInt64() != kOrigemSaldoConsultaSaldoCtb || !abre(tipoConta))
            continue;
        const auto& classif = grade.FieldByName("CLASSIFCONTA");
        aAbrir.push(aberta(grade.FieldByName("DATASALDO").Value(), grade.FieldByName("CONTACTB").AsInt64(),
                           tipoConta, classif.IsNull() ? std::string() : classif.AsString(),
                           static_cast<int>(grade.FieldByName("CODIGOESTAB").AsInt64()),
                           static_cast<int>(grade.FieldByName("SEQ").AsInt64()), ordem));
        grade.Edit();
        grade.FieldByName("CONTROLE").SetValue(Variant(std::string("-")));
        grade.Post();
    }
    std::vector<LinhaGrade> novas;
    while (!aAbrir.empty()) {
        const auto a = aAbrir.top();
        aAbrir.pop();
        std::vector<LinhaGrade> filhas;
        if (a.tipoConta == kTipoSinteticaConsultaSaldoCtb)
            filhas = LinhasSubConta(a.classif, a.data, a.estab, a.seq);
        else if (!(relacionarFiliais_ && a.estab == 0))
            filhas = LinhasLcto(a.conta, a.data, a.estab, a.classif, a.seq);
        for (auto& f : filhas) {
            if (f[gControle].AsString() == "+") {
                aAbrir.push(aberta(f[gData], f[gConta].AsInt64(), f[gTipoConta].AsInt(),
                                   f[gClassif].AsString(), f[gEstab].AsInt(), f[gSeq].AsInt(),
                                   ordem + novas.size()));
                f[gControle] = Variant(std::string("-"));
            }
            novas.push_back(std::move(f));
        }
    }
    grade.AcrescentarLinhas(novas.size(),
                            [&](std::size_t i, std::vector<Variant>& v) { v = std::move(novas[i]); });
}

void TVornDPConsultaSaldoCtb::EncolherTodos() {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    if (!grade.Active()) return;
    grade.DisableControls();
    Progresso().Iniciar(0, "Encolhendo todos...");
    for (grade.First(); !grade.Eof(); grade.Next())
        if (grade.FieldByName("CONTROLE").AsString() == "-") EncolherItem();
    grade.EnableControls();
    grade.First();
}

void TVornDPConsultaSaldoCtb::ExibirCadastroLcto() {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    if (!grade.Active() || grade.IsEmpty() ||
        grade.FieldByName("ORIGEMDADO").AsInt64() != kOrigemLctoConsultaSaldoCtb ||
        grade.FieldByName("CONTACTB").IsNull()) {
        fw::nMessageDlg(
            "Não é possível exibir o cadastro do lançamento! Selecione uma linha do tipo lançamento "
            "contábil.",
            fw::TipoDialogo::Aviso, {"Ok"});
        return;
    }
    AbrirLctoCtb(GetSessao(), grade.FieldByName("CONTACTB").AsInt64(), kTagLctoConsultaSaldoCtb);
}

void TVornDPConsultaSaldoCtb::DepoisConfigurar() {
    TnDMPowerParamGrid::DepoisConfigurar();
    auto& cadastro = AddAction("miCadastroLctoCtb", "Exibir Cadastro do Lançamento",
                               [this](fw::TnAction&) { ExibirCadastroLcto(); });
    cadastro.SetHint("Cadastro do Lançamentos");
    cadastro.SetAtalho("Ctrl+Enter");
    AddAction("miExpandirItem", "Expandir Item", [this](fw::TnAction&) { ExpandirItem(); });
    AddAction("miExpandirTodos", "Expandir Todos", [this](fw::TnAction&) { ExpandirTodos(); });
    AddAction("miEncolherItem", "Encolher Item", [this](fw::TnAction&) { EncolherItem(); });
    AddAction("miEncolherTodos", "Encolher Todos", [this](fw::TnAction&) { EncolherTodos(); });
    auto& relatorio =
        AddAction("actExibirRelatorioSaldoCtb", "Relatório", [this](fw::TnAction&) { ImprimirSaldos(); });
    relatorio.SetHint("Imprimir Dados da Consulta");
    relatorio.SetAtalho("F6");
    for (const char* acao : {"miCadastroLctoCtb", "miExpandirItem", "miEncolherItem"})
        PublicarAcaoResultado(acao);
    auto& ifrs = fw::ControleOpcaoIFRS(GetSessao());
    ifrs.SetCodigoEmpresa(static_cast<int>(GetSessao().GetGlobais().LerInteiro("gCodigoEmpresaAtiva")));
    const bool optante = ifrs.GetEhOptanteIFRS();
    Param("pTipoSaldoCtb").SetVisivel(optante);
    Param("pTipoSaldoCtb").SetRequerido(optante);
    Param("pExibir").SetVisivel(fw::EhCloud());
}

std::optional<std::filesystem::path> TVornDPConsultaSaldoCtb::ImprimirSaldos() {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    if (!grade.Active() || grade.IsEmpty()) return std::nullopt;
    const fw::PosicaoPreservada posicao(grade);
    try {
        // Each visible balance row, in the grid's order, with its unformatted amounts.
        fw::TnClientDataSet relatorio("cdsRelatorio");
        relatorio.AddField("CONTACTB", fw::TipoCampo::Largeint);
        relatorio.AddField("CLASSIFCONTA", fw::TipoCampo::String, 30);
        relatorio.AddField("TIPOCONTA", fw::TipoCampo::Smallint);
        relatorio.AddField("DESCRCONTA", fw::TipoCampo::String, 300);
        relatorio.AddField("CODIGOESTAB", fw::TipoCampo::Smallint);
        relatorio.AddField("DATASALDO", fw::TipoCampo::Date);
        for (const char* campo : {"SALDOANTERIOR", "DEBITO", "CREDITO", "MOVIMENTO", "SALDOATUAL"})
            relatorio.AddField(campo, fw::TipoCampo::FMTBcd, 18, 2);
        relatorio.CreateDataSet();
        relatorio.LogChanges(false);
        for (grade.First(); !grade.Eof(); grade.Next()) {
            if (grade.FieldByName("ORIGEMDADO").AsInt64() != kOrigemSaldoConsultaSaldoCtb) continue;
            auto data = grade.FieldByName("DATASALDO").AsData();
            if (tipoCons_ == kMensalConsultaSaldoCtb) data = data.PrimeiroDiaMes();
            const auto it = porChave_.find({grade.FieldByName("CONTACTB").AsInt64(), data,
                                            static_cast<int>(grade.FieldByName("CODIGOESTAB").AsInt64())});
            if (it == porChave_.end()) continue;
            const auto& s = dados_[it->second];
            relatorio.Append();
            relatorio.FieldByName("CONTACTB").SetValue(Variant(s.conta));
            relatorio.FieldByName("CLASSIFCONTA").SetValue(Variant(s.classif));
            relatorio.FieldByName("TIPOCONTA").SetValue(Variant(s.tipoConta));
            relatorio.FieldByName("DESCRCONTA").SetValue(Variant(s.descr));
            relatorio.FieldByName("CODIGOESTAB").SetValue(Variant(s.estab));
            relatorio.FieldByName("DATASALDO").SetValue(Variant(s.data));
            relatorio.FieldByName("SALDOANTERIOR").SetValue(Variant(s.anterior));
            relatorio.FieldByName("DEBITO").SetValue(Variant(s.debito));
            relatorio.FieldByName("CREDITO").SetValue(Variant(s.credito));
            relatorio.FieldByName("MOVIMENTO").SetValue(Variant(s.movimento));
            relatorio.FieldByName("SALDOATUAL").SetValue(Variant(s.atual));
            relatorio.Post();
        }
        if (relatorio.IsEmpty()) return std::nullopt;
        const int modo =
            fw::nMessageDlg("Informe o Modo de Impressão...", fw::TipoDialogo::Confirmacao,
                            {"Gráfico", "Texto", "Cancelar"}, "TVornDPConsultaSaldoCtb.ModoImpressao");
        if (modo != 0 && modo != 1) return std::nullopt;
        const auto texto = [this](const char* alias) { return Param(alias).GetAsString(); };
        fw::ReferenciaRelatorio referencia(GetSessao(), relatorio);
        // The mode chosen decides the output, as in the entry consultation's report.
        fw::ParesRelatorio pares{{"ReportFor", modo == 0 ? "1" : "2"}};
        for (const char* alias : {"pDataInicial", "pDataFinal", "pImpSaldoZero", "pRelacionarFiliais"})
            pares.emplace_back(alias, texto(alias));
        pares.emplace_back("pImpCtaAnalitica", "1");
        for (const char* alias : {"pTipoCons", "pCodigoEmpresa", "pCodigoEstab", "pContaCtb", "pCodigoMoeda"})
            pares.emplace_back(alias, texto(alias));
        pares.emplace_back("pClientRefer", referencia.Texto());
        return fw::ShowReport(GetSessao(), "VornRRSaldoCtb", pares);
    } catch (const fw::EPerguntaSemResposta&) {
        throw;
    } catch (const std::exception& e) {
        throw fw::ENError(std::string("Problema ao imprimir os dados da consulta!\r\nErro: ") + e.what());
    }
}

static const fw::RegistrarClasse<TVornDPConsultaSaldoCtb> regDPConsultaSaldoCtb{
    kClasseDPConsultaSaldoCtb, "TnDMPowerParamGrid",
    fw::AcoesDoProcesso(kDeclDPConsultaSaldoCtb, kClasseDPConsultaSaldoCtb)};

} // namespace vorn
