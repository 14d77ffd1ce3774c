#include "core/bank_reconciliation/VornDPConciliarBancGerarLctoCtb_U.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/ModuloLctoParaLancar.h"
#include "entries/journal/RegistroConciliacaoExtrato.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/PeriodoLctoBanc.h"
#include "framework/accounting/PropostaGerarLctoCtb.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <charconv>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kClasseDPGerarLctoCtb = "TVornDPConciliarBancGerarLctoCtb";
constexpr const char* kTagModuloGerarLctoCtb = "ConcGerar";

fw::CampoResultado CampoGerarLctoCtb(const char* nome, fw::TipoCampo tipo, const char* caption = "",
                                     int tamanho = 0) {
    return {.nome = nome, .tipo = tipo, .tamanho = tamanho, .caption = caption};
}

fw::CampoResultado ValorGerarLctoCtb(const char* nome, const char* caption) {
    auto campo = fw::CampoValorResultado(nome, caption);
    campo.formato = "##,###,##0.00";
    return campo;
}

std::vector<fw::CampoResultado> CamposGerarLctoCtb() {
    using fw::TipoCampo;
    auto contrapartida = CampoGerarLctoCtb("CONTRAPARTIDA", TipoCampo::Largeint, "Contrapartida");
    contrapartida.dicionario = "CONTACTB";
    auto historico = CampoGerarLctoCtb("CODIGOHISTORICO", TipoCampo::Integer, "Histórico");
    historico.dicionario = "CODIGOHISTCTB";
    return {{.nome = "GERAR",
             .tipo = TipoCampo::String,
             .tamanho = 1,
             .caption = "Gerar",
             .dicionario = "DICSIMNAO"},
            {.nome = "DATALCTOBANC", .tipo = TipoCampo::Date, .caption = "Data", .formato = "dd/mm/yyyy"},
            CampoGerarLctoCtb("CONTACTB", TipoCampo::Largeint, "Conta Contábil"),
            contrapartida,
            ValorGerarLctoCtb("DEBITO", "Débito"),
            ValorGerarLctoCtb("CREDITO", "Crédito"),
            historico,
            CampoGerarLctoCtb("HISTORICO", TipoCampo::String, "Complemento", 300),
            CampoGerarLctoCtb("APELIDOESTAB", TipoCampo::String, "Filial", 10),
            CampoGerarLctoCtb("CONCILLCTOCTB", TipoCampo::Smallint),
            CampoGerarLctoCtb("CHAVELCTOCTB", TipoCampo::Largeint),
            CampoGerarLctoCtb("NATURLCTO", TipoCampo::Integer),
            CampoGerarLctoCtb("SEQLCTOBANC", TipoCampo::Largeint),
            CampoGerarLctoCtb("NUMERODCTO", TipoCampo::String, "", 30)};
}

const fw::DeclaracaoProcesso kDeclDPGerarLctoCtb{
    .caption = "Gerar Lançamentos Contábeis",
    .itens = {{.alias = "pCodigoEmpresa",
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "CODIGOEMPRESA",
               .visivel = false},
              fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
              fw::ItemDataConsulta("pDataFinal", "Data Final"),
              {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .requerido = true},
              {.alias = "pContaCtb", .dicionario = "CONTACTB", .requerido = true}},
    .resultados = {{.nome = kResultadoGerarLctoCtb,
                    .campos = CamposGerarLctoCtb(),
                    .totaisGrade = false,
                    .sinteticas = std::nullopt,
                    .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar",
                                                  .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "20 Movimentos\\130 Conciliação Bancária",
               .caption = "Gerar Lançamentos Contábeis",
               .ordem = 40}},
};

// What the user edits; the rest is the proposal's.
constexpr const char* kEditaveisGerarLctoCtb[] = {"GERAR", "HISTORICO", "CONTRAPARTIDA", "CODIGOHISTORICO"};

void PrepararGradeGerarLctoCtb(fw::TnClientDataSet& grade) {
    for (auto& campo : grade.Fields()) {
        bool editavel = false;
        for (const char* nome : kEditaveisGerarLctoCtb)
            editavel = editavel || campo.Nome() == nome;
        campo.SetReadOnly(!editavel);
    }
    for (const char* nome : {"CONCILLCTOCTB", "CHAVELCTOCTB", "NATURLCTO", "SEQLCTOBANC", "NUMERODCTO"})
        grade.FieldByName(nome).SetVisible(false);
    grade.FieldByName("GERAR").SetOnValidate([](fw::TnField& campo) {
        if (const auto v = fw::Trim(campo.IsNull() ? std::string() : campo.AsString()); v != "1" && v != "0")
            throw fw::EnField(campo.Nome(), "Informe Sim (1) para gerar o lançamento ou Não (0).");
    });
}

std::string TextoGerarLctoCtb(const fw::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

bool MarcadaGerarLctoCtb(fw::TnClientDataSet& grade) {
    const auto& campo = grade.FieldByName("GERAR");
    return !campo.IsNull() && fw::Trim(campo.AsString()) == "1";
}

std::int64_t ContaGerarLctoCtb(fw::TnClientDataSet& grade, const char* nome) {
    const auto& campo = grade.FieldByName(nome);
    return campo.IsNull() ? 0 : campo.AsInt64();
}

void GravarGerarLctoCtb(fw::TnClientDataSet& grade, const char* nome, const fw::Variant& valor) {
    fw::GravarAutomatico(grade.FieldByName(nome), valor);
}

// A row the save turns into an entry.
struct LinhaGravarGerarLctoCtb {
    fw::Data data;
    std::int64_t sequencia = 0;
    int natureza = 1;
    fw::Decimal valor;
    std::int64_t contrapartida = 0;
    int historico = 0;
    std::string complemento;
};

std::vector<LinhaGravarGerarLctoCtb> MarcadasGerarLctoCtb(fw::TnClientDataSet& grade) {
    std::vector<LinhaGravarGerarLctoCtb> linhas;
    for (grade.First(); !grade.Eof(); grade.Next()) {
        if (!MarcadaGerarLctoCtb(grade)) continue;
        const bool debito = grade.FieldByName("NATURLCTO").AsInteger() == 1;
        const auto& valor = grade.FieldByName(debito ? "DEBITO" : "CREDITO");
        const auto& historico = grade.FieldByName("CODIGOHISTORICO");
        linhas.push_back({.data = grade.FieldByName("DATALCTOBANC").Value().AsData(),
                          .sequencia = grade.FieldByName("SEQLCTOBANC").AsInt64(),
                          .natureza = debito ? 1 : -1,
                          .valor = valor.IsNull() ? fw::Decimal() : valor.AsDecimal(),
                          .contrapartida = ContaGerarLctoCtb(grade, "CONTRAPARTIDA"),
                          .historico = historico.IsNull() ? 0 : historico.AsInteger(),
                          .complemento = TextoGerarLctoCtb(grade.FieldByName("HISTORICO").Value())});
    }
    return linhas;
}

} // namespace

TVornDPConciliarBancGerarLctoCtb::TVornDPConciliarBancGerarLctoCtb(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPGerarLctoCtb) {
    auto& grade = Resultado(kResultadoGerarLctoCtb);
    PrepararGradeGerarLctoCtb(grade);
    grade.SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        if (!preenchendo_) throw fw::ENError("Não é permitido incluir registro nesta tabela!");
    });
    for (const char* nome : kEditaveisGerarLctoCtb)
        grade.FieldByName(nome).SetOnChange([this](fw::TnField&) {
            if (!preenchendo_) SetTemAlteracao(true);
        });
    CriarTab("tabGerarLctos", "Gerar Lançamentos");
    SetActionGravar(true);
    SetActionCancelar(true);
    ActGravar().SetAtalho("F4");
    const auto marcar = [this](const char* nome, const char* caption, const char* atalho, int opcao) {
        AddAction(nome, caption, [this, opcao](fw::TnAction&) { Marcar(opcao); }).SetAtalho(atalho);
        PublicarAcaoResultado(nome);
    };
    marcar("miMarcarTodos", "Marcar todos os lançamentos", "Ctrl+Shift+T", 1);
    marcar("miMarcarDebito", "Marcar os lançamentos a débito", "Ctrl+Shift+D", 2);
    marcar("miMarcarCredito", "Marcar os lançamentos a crédito", "Ctrl+Shift+C", 3);
    marcar("miMarcarPartSimples", "Marcar os lançamentos de partida simples", "Ctrl+Shift+S", 5);
    marcar("miMarcarPartDupla", "Marcar os lançamentos de partida dobrada", "Ctrl+Shift+O", 4);
    auto& informar =
        AddAction("actInformarCtb", "Contra-partida", [this](fw::TnAction&) { PedirContrapartida(); });
    informar.SetHint("Informar a contra-partida nos lançamentos restantes");
    informar.SetAtalho("Ctrl+Q");
    auto& limpar =
        AddAction("actLimpar", "Limpar contra-partida", [this](fw::TnAction&) { LimparContrapartida(); });
    limpar.SetHint("Limpar as contra-partida dos lançamentos semelhantes");
    limpar.SetAtalho("Shift+Del");
    for (const char* acao : {"actInformarCtb", "actLimpar", "actCancelar"})
        PublicarAcaoResultado(acao);
}

void TVornDPConciliarBancGerarLctoCtb::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    empresa_ = static_cast<int>(Param("pCodigoEmpresa").GetAsInt64());
    if (empresa_ <= 0) {
        const auto selecionada = GetSessao().Selecao().GetParam("CodigoEmpresa");
        empresa_ = selecionada.IsNull() ? 0 : selecionada.AsInt();
    }
    if (empresa_ <= 0) throw fw::EnParam("pCodigoEmpresa", "Código da empresa inválido!");
    GetSessao().ExigirEmpresa(empresa_);
    estab_ = static_cast<int>(Param("pCodigoEstab").GetAsInt64());
    if (estab_ <= 0) throw fw::EnParam("pCodigoEstab", "Informe a filial dos lançamentos bancários.");
    conta_ = Param("pContaCtb").GetAsInt64();
    if (conta_ <= 0) throw fw::EnParam("pContaCtb", "Informe a conta contábil da conta bancária.");
    const auto inicio = Param("pDataInicial").TentarData();
    const auto fim = Param("pDataFinal").TentarData();
    if (!inicio || inicio->IsNull()) throw fw::EnParam("pDataInicial", "Data inicial incorreta!");
    if (!fim || fim->IsNull()) throw fw::EnParam("pDataFinal", "Data final incorreta!");
    inicio_ = *inicio;
    fim_ = *fim;
}

// The proposal keeps to the bank-line period the user works in (F7).
void TVornDPConciliarBancGerarLctoCtb::VerificarPeriodoAtivo() {
    const auto a = fw::PeriodoAtivoLctoBanc(GetSessao(), "MAIORIGUAL");
    const auto b = fw::PeriodoAtivoLctoBanc(GetSessao(), "MENORIGUAL");
    if (!a && !b)
        throw fw::EnParam("pDataInicial",
                          "O filtro do Período Contábil não está definido, pressione F7 e informe "
                          "o Período Inicial e o Período Final!");
    if (!a || !b || *a > inicio_ || inicio_ > *b || *a > fim_ || fim_ > *b)
        throw fw::EnParam(
            "pDataInicial",
            "A Data Inicial ou a Data Final está fora do Período Contábil definido, verifique!");
}

void TVornDPConciliarBancGerarLctoCtb::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    if (!importado_) VerificarPeriodoAtivo();
    if (const auto recusa = fw::VerificarPeriodoUsuario(empresa_, inicio_, fim_); !recusa.empty())
        throw fw::EnParam("pDataInicial", recusa);
    SetTemAlteracao(false);
    PreencherGrade();
    SetActionGravar(true);
}

void TVornDPConciliarBancGerarLctoCtb::PreencherGrade() {
    auto& con = GetSessao().GetConexao();
    std::vector<fw::RegraGerarLctoCtb> lidas;
    const auto rs = con.ExecuteQuery("select CODIGOHISTCTB, CFGCOMPLHISTCTB, DESCRBANCO, CONTACTBCPARTCRED, "
                                     "CONTACTBCPARTDEB, AVALIARDESCR from "
                                     "CONCBANCDEFCOMPL where CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = "
                                     ":pContaCtb order by DESCRBANCO, "
                                     "CODIGOHISTCTB",
                                     {fw::Variant(empresa_), fw::Variant(static_cast<long long>(conta_))});
    for (const auto& l : rs->Linhas())
        lidas.push_back({.historico = l[0].IsNull() ? 0 : l[0].AsInt(),
                         .template_ = TextoGerarLctoCtb(l[1]),
                         .descricao = TextoGerarLctoCtb(l[2]),
                         .contaCpartDeb = l[4].IsNull() ? 0 : l[4].AsInt64(),
                         .contaCpartCred = l[3].IsNull() ? 0 : l[3].AsInt64(),
                         .avaliar = l[5].IsNull() ? 1 : l[5].AsInt()});
    const fw::RegrasGerarLctoCtb regras(std::move(lidas));
    const auto h0 = con.ExecuteQuery("select DESCRHISTCTB from HISTORICOCTB where CODIGOHISTCTB = 0");
    const auto textoHistorico0 = h0->RecordCount() > 0 ? TextoGerarLctoCtb(h0->Valor(0, 0)) : std::string();
    const auto apelidos =
        con.ExecuteQuery("select APELIDOESTAB from ESTAB where CODIGOEMPRESA = :e and CODIGOESTAB = :s",
                         {fw::Variant(empresa_), fw::Variant(estab_)});
    const auto apelido =
        apelidos->RecordCount() > 0 ? TextoGerarLctoCtb(apelidos->Valor(0, 0)) : std::string();

    Progresso().Texto("Buscando lançamentos bancários...");
    // A line unreconciled after its entry was made keeps naming it: while that entry is stored, the line
    // has its entry and is not proposed again.
    const auto linhas = con.ExecuteQuery(
        "select C.DATALCTOBANC, C.NUMERODCTO, C.SEQLCTOBANC, C.NATURLCTO, C.VALORLCTO, C.DESCRBANCO, "
        "C.CHAVELCTOCTB from CONCBANCLCTO C where C.CODIGOEMPRESA = :e and C.CODIGOESTAB = :s and C.CONTACTB "
        "= :c and C.DATALCTOBANC >= :d1 and C.DATALCTOBANC <= :d2 and C.CONCILLCTOCTB = '0' and not exists "
        "(select 1 from LCTOCTB L where L.CODIGOEMPRESA = C.CODIGOEMPRESA and L.CHAVELCTOCTB = "
        "C.CHAVELCTOCTB) order by C.DATALCTOBANC, C.SEQLCTOBANC",
        {fw::Variant(empresa_), fw::Variant(estab_), fw::Variant(static_cast<long long>(conta_)),
         fw::Variant(inicio_), fw::Variant(fim_)});

    struct Inconsistente {
        const fw::RegraGerarLctoCtb* regra;
        std::string descricao;
    };
    std::vector<Inconsistente> inconsistentes;
    auto& grade = Resultado(kResultadoGerarLctoCtb);
    preenchendo_ = true;
    try {
        grade.EmptyDataSet();
        for (const auto& l : linhas->Linhas()) {
            const fw::LinhaGerarLctoCtb linha{.natureza = l[3].IsNull() ? 1 : l[3].AsInt(),
                                              .documento = TextoGerarLctoCtb(l[1]),
                                              .descricao = TextoGerarLctoCtb(l[5])};
            const auto* regra = regras.Achar(linha.descricao);
            const auto p = fw::ProporGerarLctoCtb(linha, l[4].IsNull() ? fw::Decimal() : l[4].AsDecimal(),
                                                  regra, textoHistorico0);
            if (p.regraInconsistente) inconsistentes.push_back({p.regraInconsistente, linha.descricao});
            grade.Append();
            const auto campo = [&](const char* nome, const fw::Variant& v) {
                GravarGerarLctoCtb(grade, nome, v);
            };
            campo("GERAR", "0");
            campo("DATALCTOBANC", l[0]);
            campo("CONTACTB", static_cast<long long>(conta_));
            if (p.contrapartida) campo("CONTRAPARTIDA", static_cast<long long>(*p.contrapartida));
            if (p.debito) campo("DEBITO", *p.debito);
            if (p.credito) campo("CREDITO", *p.credito);
            campo("CODIGOHISTORICO", p.historico);
            campo("HISTORICO", p.complemento);
            campo("APELIDOESTAB", apelido);
            campo("CONCILLCTOCTB", 0);
            campo("CHAVELCTOCTB", l[6]);
            campo("NATURLCTO", linha.natureza == 1 ? 1 : -1);
            campo("SEQLCTOBANC", l[2]);
            campo("NUMERODCTO", fw::DocumentoGerarLctoCtb(linha.documento));
            grade.Post();
        }
    } catch (...) {
        preenchendo_ = false;
        throw;
    }
    preenchendo_ = false;
    grade.First();

    if (inconsistentes.empty()) return;
    const int raiz =
        MsgTree(4, "Atenção: Não foi possível gerar o complemento do histórico de alguns lançamentos por "
                   "conta de inconsistências nas Descrições Bancárias. ");
    const int detalhe = MsgTree(
        4,
        "Para corrigir a situação, acesse a rotina: Cadastro > Conciliação Bancária > Descrições Bancárias "
        "para "
        "Conciliação.\r\nNo campo \"Configuração Complemento Histórico\", confira se as variáveis que "
        "utilizam "
        "colchetes estão corretas (certifique-se de que estão abertas/fechadas corretamente: "
        "[nome_da_variavel]).\r\nApós realizar os ajustes, execute esta rotina novamente para atualizar os "
        "históricos. \r\nDescrição identificada para revisão:",
        raiz);
    for (const auto& i : inconsistentes)
        MsgTree(4,
                fmt::format("Empresa: {} Conta Contábil: {} Código Histórico: {} Descríção Bancária: {}",
                            empresa_, conta_, i.regra->historico, i.descricao),
                detalhe);
}

void TVornDPConciliarBancGerarLctoCtb::Marcar(int opcao) {
    auto& grade = Resultado(kResultadoGerarLctoCtb);
    if (!grade.Active()) return;
    SetTemAlteracao(true);
    Progresso().Texto("Selecionando lançamentos...");
    for (grade.First(); !grade.Eof(); grade.Next()) {
        const bool comContrapartida = ContaGerarLctoCtb(grade, "CONTRAPARTIDA") != 0;
        const bool alternar = opcao == 1 || (opcao == 2 && !grade.FieldByName("DEBITO").IsNull()) ||
                              (opcao == 3 && !grade.FieldByName("CREDITO").IsNull()) ||
                              (opcao == 4 && ContaGerarLctoCtb(grade, "CONTACTB") != 0 && comContrapartida) ||
                              (opcao == 5 && !comContrapartida);
        if (!alternar) continue;
        grade.Edit();
        GravarGerarLctoCtb(grade, "GERAR", MarcadaGerarLctoCtb(grade) ? "0" : "1");
        grade.Post();
    }
    grade.First();
}

void TVornDPConciliarBancGerarLctoCtb::PedirContrapartida() {
    std::string texto;
    if (!fw::nInputQuery("Contra-partida", "Informe a conta contábil para contra-partida", texto,
                         "TVornDPConciliarBancGerarLctoCtb.Contrapartida"))
        return;
    texto = fw::Trim(texto);
    std::int64_t conta = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), conta);
    if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size() || conta <= 0)
        throw fw::ENError("Conta Contábil inválida para contra-partida ");
    InformarContrapartida(conta);
}

void TVornDPConciliarBancGerarLctoCtb::InformarContrapartida(std::int64_t conta) {
    auto& grade = Resultado(kResultadoGerarLctoCtb);
    if (!grade.Active()) return;
    // The account must be one of the company's analytic accounts.
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "select TIPOCONTA from PLANOESPEC where CODIGOEMPRESA = :e and CONTACTB = :c",
        {fw::Variant(empresa_), fw::Variant(static_cast<long long>(conta))});
    if (rs->RecordCount() == 0 || fw::Trim(TextoGerarLctoCtb(rs->Valor(0, 0))) == "1")
        throw fw::ENError("Conta Contábil inválida para contra-partida ");
    for (grade.First(); !grade.Eof(); grade.Next()) {
        if (ContaGerarLctoCtb(grade, "CONTRAPARTIDA") != 0) continue;
        grade.Edit();
        GravarGerarLctoCtb(grade, "CONTRAPARTIDA", static_cast<long long>(conta));
        GravarGerarLctoCtb(grade, "GERAR", "1");
        grade.Post();
    }
    SetTemAlteracao(true);
    grade.First();
}

void TVornDPConciliarBancGerarLctoCtb::LimparContrapartida() {
    auto& grade = Resultado(kResultadoGerarLctoCtb);
    if (!grade.Active() || grade.IsEmpty()) return;
    if (fw::nMessageDlg(
            "Deseja realmente limpar de todos os lançamentos, a conta de contra - partida selecionada?",
            fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
            "TVornDPConciliarBancGerarLctoCtb.LimparContrapartida") != 0)
        return;
    const auto conta = ContaGerarLctoCtb(grade, "CONTRAPARTIDA");
    for (grade.First(); !grade.Eof(); grade.Next()) {
        if (ContaGerarLctoCtb(grade, "CONTRAPARTIDA") != conta) continue;
        grade.Edit();
        GravarGerarLctoCtb(grade, "CONTRAPARTIDA", fw::Variant());
        GravarGerarLctoCtb(grade, "GERAR", "0");
        grade.Post();
    }
    SetTemAlteracao(true);
    grade.First();
}

void TVornDPConciliarBancGerarLctoCtb::actGravarExecute() {
    Gravar();
    TnDMPowerParamTab::actGravarExecute();
}

void TVornDPConciliarBancGerarLctoCtb::actCancelarExecute() {
    const bool pendente = pTeveAlteracao();
    TnDMPowerParamTab::actCancelarExecute();
    if (pendente && Resultado(kResultadoGerarLctoCtb).Active()) Executar();
}

// The marked rows become entries and their lines reconciled with them in one transaction: a refusal of the
// entry module or of the database, or a line another session took meanwhile, leaves everything as it was,
// the grid included.
void TVornDPConciliarBancGerarLctoCtb::Gravar() {
    geradas_.clear();
    auto& grade = Resultado(kResultadoGerarLctoCtb);
    if (!grade.Active()) return;
    const auto linhas = MarcadasGerarLctoCtb(grade);
    grade.First();
    if (linhas.empty()) return;
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    try {
        sessao.ExigirEmpresa(empresa_);
        auto& sped = fw::ControleSPEDContabil(sessao);
        sped.SetCodigoEmpresa(empresa_);
        sped.SetDataFinal(inicio_);
        const bool comTransacao = sped.GetEhOpSPEDCtb();
        Progresso().Texto("Gerando lançamentos contábeis...");
        fw::Transacao transacao(con);
        std::vector<std::int64_t> chaves;
        {
            ModuloLctoConciliacaoBancaria modulo(sessao, kTagModuloGerarLctoCtb);
            auto& ds = modulo.Modulo().CDS();
            for (const auto& l : linhas) {
                const auto chave = ProximaChaveLctoCtb(con, empresa_);
                ds.Append();
                const auto definir = [&ds](const char* campo, const fw::Variant& v) {
                    ds.FieldByName(campo).SetValue(v);
                };
                const auto banco = fw::Variant(static_cast<long long>(conta_));
                const auto cpart = l.contrapartida != 0 ? fw::Variant(static_cast<long long>(l.contrapartida))
                                                        : fw::Variant();
                definir("CODIGOEMPRESA", fw::Variant(empresa_));
                definir("CHAVELCTOCTB", fw::Variant(static_cast<long long>(chave)));
                definir("CODIGOESTAB", fw::Variant(estab_));
                definir("DATALCTOCTB", fw::Variant(l.data));
                definir("VALORLCTOCTB", fw::Variant(l.valor));
                definir("CODIGOHISTCTB", fw::Variant(l.historico));
                definir("COMPLHIST",
                        fw::Trim(l.complemento).empty() ? fw::Variant() : fw::Variant(l.complemento));
                definir("CONTACTBDEB", l.natureza == 1 ? banco : cpart);
                definir("CONTACTBCRED", l.natureza == 1 ? cpart : banco);
                definir("LCTOCONCILDEB", fw::Variant("0"));
                definir("LCTOCONCILCRED", fw::Variant("0"));
                if (comTransacao)
                    definir("TRANSCTB",
                            fw::Variant(static_cast<long long>(fw::PegarProximaTransacao(con, empresa_))));
                ds.Post();
                chaves.push_back(chave);
            }
            const auto trocadas = modulo.Gravar();
            for (auto& c : chaves)
                if (const auto t = trocadas.find({empresa_, c}); t != trocadas.end()) c = t->second;
        }
        vorn::RegistroConciliacaoExtrato registro(GetSessao());
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            const auto& l = linhas[i];
            const vorn::LinhaRegistroConciliacao linha{empresa_, estab_, conta_, l.data, l.sequencia};
            const vorn::LctoRegistroConciliacao lcto{empresa_, chaves[i]};
            if (!registro.TomarLinha(linha, chaves[i]))
                throw fw::ENError(fmt::format("O lançamento bancário de {} ({}) já está conciliado.",
                                              l.data.ToString(), l.sequencia));
            if (!registro.TomarLcto(lcto, conta_,
                                    l.natureza == 1 ? vorn::LadoConciliacao::Debito
                                                    : vorn::LadoConciliacao::Credito))
                throw fw::ENError(
                    fmt::format("O lançamento contábil {} não pôde ser conciliado.", chaves[i]));
            registro.Relacionar(linha, lcto);
        }
        transacao.Confirmar();
    } catch (const fw::EnOperacaoCancelada&) {
        throw;
    } catch (const std::exception& e) {
        throw fw::ENError("Erro ao tentar gravar o lançamento gerado!\r\n" + fw::TextoErroParaUsuario(e));
    }
    // Saved rows leave the grid.
    for (grade.First(); !grade.Eof();)
        if (MarcadaGerarLctoCtb(grade))
            grade.Delete();
        else
            grade.Next();
    grade.First();
    for (const auto& l : linhas)
        geradas_.emplace_back(l.data, l.sequencia);
    SetTemAlteracao(false);
    MsgTree(fw::TipoMensagem::Sucesso,
            fmt::format("Quantidade de lançamentos contábeis gerados: {}", geradas_.size()));
}

static const fw::RegistrarClasse<TVornDPConciliarBancGerarLctoCtb> regDPConciliarBancGerarLctoCtb{
    kClasseDPGerarLctoCtb, "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPGerarLctoCtb, kClasseDPGerarLctoCtb)};

} // namespace vorn
