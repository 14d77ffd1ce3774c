// The process, job and file calls of the web API over real HTTP: a process's panel and values, its run as a
// job with a question, its messages and results (pages, CSV, XLSX), cancel, jobs of other sessions, and the
// session's file store feeding a file parameter and serving a job's file.

#include "framework/base/Arquivos.h"
#include "framework/base/Decimal.h"
#include "framework/base/Zip.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/MarcasProcesso.h"
#include "framework/dm/Registro.h"
#include "framework/net/ErrosHttp.h"
#include "framework/net/TnHTTP.h"
#include "framework/reports/DocumentoDemonstracao.h"
#include "framework/session/Dialogo.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/web/ExportacaoResultado.h"
#include "tests/modulos/TesteProcesso/TesteProcesso.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/DocumentosLidos.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace fw::web {
namespace {

using teste::ClienteWeb;
using teste::RespostaWebTeste;
using teste::ServidorWebTeste;

// The routes and the tests find a process by the name registered here: kProcesso ends in it, and
// the panel is also reached as action "act" plus this name. The name stands three times (the path
// and both arguments) and must stay the same in each.
const RegistrarClasse<teste_processo::TTesteDPProcessoWeb> regProcessoWeb{
    "TTesteDPProcessoWeb", "TnDMPowerParam",
    AcoesDoProcesso(teste_processo::DeclaracaoProcessoWeb(), "TTesteDPProcessoWeb")};

// Base path of the main test process. The tests append "/params" to change values, "/validate" to
// check them and "/run" to start a job; the bare path reads the panel.
constexpr const char* kProcesso = "/api/processes/TTesteDPProcessoWeb";

// A panel with the items the selection fills and others it leaves alone.
const DeclaracaoProcesso& DeclaracaoSelecaoWeb() {
    // A function-local static is built at the first call and lives until the program ends, so the
    // registration below can use it during static initialisation and each instance can refer to
    // the same declaration. The aliases are part of the test: PainelVemComASelecaoNosItensVazios
    // expects the company, establishment and six period items filled by the selection, and
    // pDataBase, pDescricao and pObservacao left empty. The three required items are refused in
    // the order they are declared.
    static const DeclaracaoProcesso declaracao{
        .caption = "Processo da Seleção",
        .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
                  {.alias = "pCodigoEstab", .tipo = TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
                  {.alias = "pDataInicial",
                   .caption = "Data Inicial",
                   .tipo = TipoItemParam::Data,
                   .requerido = true},
                  {.alias = "pDataFinal", .caption = "Data Final", .tipo = TipoItemParam::Data},
                  {.alias = "pDataBase", .caption = "Data Base", .tipo = TipoItemParam::Data},
                  {.alias = "pDataIni", .caption = "Mês Inicial", .tipo = TipoItemParam::Data},
                  {.alias = "pDataFim", .caption = "Mês Final", .tipo = TipoItemParam::Data},
                  {.alias = "pDataInicio", .caption = "Data Inicial", .tipo = TipoItemParam::Data},
                  {.alias = "pDescricao", .caption = "Descrição", .requerido = true},
                  {.alias = "pObservacao", .caption = "Observação"}},
        .menus = {{.categoria = "99 Testes", .caption = "Processo da Seleção"}},
    };
    return declaracao;
}

// Has no run of its own: the tests on it look at the panel, at the refusal of empty required items
// and at the run being accepted with 202. It is also the process that TTesteDPAbreNoClienteWeb
// asks the browser to open, so renaming it breaks that request too.
class TTesteDPSelecaoWeb : public TnDMPowerParam {
public:
    explicit TTesteDPSelecaoWeb(Sessao& sessao) : TnDMPowerParam(sessao, DeclaracaoSelecaoWeb()) {}
};

const RegistrarClasse<TTesteDPSelecaoWeb> regSelecaoWeb{
    "TTesteDPSelecaoWeb", "TnDMPowerParam", AcoesDoProcesso(DeclaracaoSelecaoWeb(), "TTesteDPSelecaoWeb")};

constexpr const char* kProcessoSelecao = "/api/processes/TTesteDPSelecaoWeb";

// A process whose checks ask a question before it runs.
const DeclaracaoProcesso& DeclaracaoPerguntaValidacaoWeb() {
    // No items, so a run is started with an empty "params" object, and nothing but the question
    // can stop it.
    static const DeclaracaoProcesso declaracao{
        .caption = "Processo que Pergunta ao Validar",
        .menus = {{.categoria = "99 Testes", .caption = "Processo que Pergunta ao Validar"}},
    };
    return declaracao;
}

// Puts the question in the checks instead of the run, so the tests can tell whether a question
// asked that early still reaches the browser through the job.
class TTesteDPPerguntaValidacaoWeb : public TnDMPowerParam {
public:
    explicit TTesteDPPerguntaValidacaoWeb(Sessao& sessao)
        : TnDMPowerParam(sessao, DeclaracaoPerguntaValidacaoWeb()) {}

protected:
    // The inherited checks come first, so a bad value is refused before the user is asked
    // anything. The dialog gives the index of the chosen button: 0 is "Sim" and lets the run go
    // on, while 1, "Não", throws, and the test then expects the job to end as "falhou" with this
    // text among its messages.
    void ValidarDado() override {
        TnDMPowerParam::ValidarDado();
        if (nMessageDlg("Gerar com a origem padrão?", TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "TestePerguntaValidacao.Origem") != 0)
            throw ENError("Operação cancelada pelo Usuário.");
    }
    // Reached after ValidarDado returned, so this message among the job's messages shows that the
    // answer let the run through.
    void ExecutarProcesso() override { MsgTree(TipoMensagem::Sucesso, "Gerado com a origem padrão"); }
};

const RegistrarClasse<TTesteDPPerguntaValidacaoWeb> regPerguntaValidacaoWeb{
    "TTesteDPPerguntaValidacaoWeb", "TnDMPowerParam",
    AcoesDoProcesso(DeclaracaoPerguntaValidacaoWeb(), "TTesteDPPerguntaValidacaoWeb")};

// A result that ends with a total line of its own, and a second result of the same run that the grid sums.
const DeclaracaoProcesso& DeclaracaoLinhaTotalWeb() {
    // The two results differ in totaisGrade. The last row of cdsComTotal is already the sum of the
    // two above it (10.50 + 20.00 = 30.50), so summing its rows would give 61.00, twice the real
    // total. cdsSomado keeps the default and is expected to give exactly that 61.00.
    static const DeclaracaoProcesso declaracao{
        .caption = "Processo com Linha de Total",
        .resultados = {{.nome = "cdsComTotal",
                        .campos = {{.nome = "DESCRICAO", .tipo = TipoCampo::String, .tamanho = 20},
                                   CampoValorResultado("VALOR", "Valor")},
                        .totaisGrade = false},
                       {.nome = "cdsSomado", .campos = {CampoValorResultado("VALOR", "Valor")}}},
        .menus = {{.categoria = "99 Testes", .caption = "Processo com Linha de Total"}},
    };
    return declaracao;
}

// Fills both results with the same amounts, so that a difference between their totals can come
// from the declaration alone.
class TTesteDPLinhaTotalWeb : public TnDMPowerParam {
public:
    explicit TTesteDPLinhaTotalWeb(Sessao& sessao) : TnDMPowerParam(sessao, DeclaracaoLinhaTotalWeb()) {}

protected:
    void ExecutarProcesso() override {
        for (const char* nome : {"cdsComTotal", "cdsSomado"}) {
            auto& ds = Resultado(nome);
            // Clears the rows before filling, so that a second run of the same object would not
            // add to the rows of the first.
            ds.EmptyDataSet();
            for (const char* valor : {"10.50", "20.00", "30.50"}) {
                ds.Append();
                ds.FieldByName("VALOR").SetValue(Variant(Decimal::Parse(valor)));
                ds.Post();
            }
        }
        // Goes back to the last row of cdsComTotal to label it as the total. It stays outside the
        // loop because cdsSomado has no DESCRICAO field to write to.
        auto& ds = Resultado("cdsComTotal");
        ds.Last();
        ds.Edit();
        ds.FieldByName("DESCRICAO").SetValue(Variant(std::string("Total")));
        ds.Post();
    }
};

const RegistrarClasse<TTesteDPLinhaTotalWeb> regLinhaTotalWeb{
    "TTesteDPLinhaTotalWeb", "TnDMPowerParam",
    AcoesDoProcesso(DeclaracaoLinhaTotalWeb(), "TTesteDPLinhaTotalWeb")};

// A result of people's codes: named like their type, typed by another name, and beside their own names
// (which the result then shows); the company is the run's, and so is the company of the establishments of
// a result without a company column.
const DeclaracaoProcesso& DeclaracaoLigacoesWeb() {
    // PESSOADESTINO is no name of the dictionary, so its dicionario entry is what ties it to the
    // person register; CODIGOPESSOA needs none. QUANTIDADE is a plain integer beside them, which
    // must not be taken for a code. cdsComNome holds the code with its name, and cdsEstabs an
    // establishment without its company. The selection check is on the company, which the test
    // sets before it runs this process.
    static const DeclaracaoProcesso declaracao{
        .caption = "Processo com Códigos de Ligação",
        .resultados =
            {{.nome = "cdsCodigos",
              .campos = {{.nome = "CODIGOEMPRESA", .tipo = TipoCampo::Smallint, .caption = "Empresa"},
                         {.nome = "CODIGOPESSOA", .tipo = TipoCampo::Integer, .caption = "Pessoa"},
                         {.nome = "PESSOADESTINO",
                          .tipo = TipoCampo::Integer,
                          .caption = "Destino",
                          .dicionario = "CODIGOPESSOA"},
                         {.nome = "QUANTIDADE", .tipo = TipoCampo::Integer, .caption = "Quantidade"}}},
             {.nome = "cdsComNome",
              .campos = {{.nome = "CODIGOPESSOA", .tipo = TipoCampo::Integer, .caption = "Pessoa"},
                         {.nome = "NOMEPESSOA", .tipo = TipoCampo::String, .tamanho = 60}}},
             {.nome = "cdsEstabs",
              .campos = {{.nome = "CODIGOESTAB", .tipo = TipoCampo::Smallint, .caption = "Filial"}}}},
        .verificaSelecao = "CodigoEmpresa",
        .menus = {{.categoria = "99 Testes", .caption = "Processo com Códigos de Ligação"}},
    };
    return declaracao;
}

// Feeds CodigosDeLigacaoDoResultadoComADescricaoDoCadastro, whose pages are cut by row position:
// the order of the rows written here is part of that test.
class TTesteDPLigacoesWeb : public TnDMPowerParam {
public:
    explicit TTesteDPLigacoesWeb(Sessao& sessao) : TnDMPowerParam(sessao, DeclaracaoLigacoesWeb()) {}

protected:
    void ExecutarProcesso() override {
        auto& codigos = Resultado("cdsCodigos");
        codigos.EmptyDataSet();
        // 59999 is nobody; the last row has no person.
        const std::vector<std::pair<Variant, Variant>> linhas{{Variant(50001), Variant(50002)},
                                                              {Variant(50002), Variant(50001)},
                                                              {Variant(59999), Variant(50001)},
                                                              {Variant(), Variant(50003)}};
        // Gives four rows in a fixed order, counted from 0: row 1 pairs 50002 with 50001, row 2
        // has the unknown 59999, and row 3 a null person. The company is 1 in each, the same as
        // the run's.
        for (const auto& [pessoa, destino] : linhas) {
            codigos.Append();
            codigos.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
            codigos.FieldByName("CODIGOPESSOA").SetValue(pessoa);
            codigos.FieldByName("PESSOADESTINO").SetValue(destino);
            codigos.FieldByName("QUANTIDADE").SetValue(Variant(7));
            codigos.Post();
        }
        // Code 50001 is one the register does have, so when this result comes without descriptions
        // the reason is its own name column and not an unknown person.
        auto& comNome = Resultado("cdsComNome");
        comNome.EmptyDataSet();
        comNome.Append();
        comNome.FieldByName("CODIGOPESSOA").SetValue(Variant(50001));
        comNome.FieldByName("NOMEPESSOA").SetValue(Variant(std::string("Lote 0001")));
        comNome.Post();
        // Establishment 1 means something only together with a company, and this result has no
        // such column; the test compares the description with that of establishment 1 of company
        // 1.
        auto& estabs = Resultado("cdsEstabs");
        estabs.EmptyDataSet();
        estabs.Append();
        estabs.FieldByName("CODIGOESTAB").SetValue(Variant(1));
        estabs.Post();
    }
};

const RegistrarClasse<TTesteDPLigacoesWeb> regLigacoesWeb{
    "TTesteDPLigacoesWeb", "TnDMPowerParam", AcoesDoProcesso(DeclaracaoLigacoesWeb(), "TTesteDPLigacoesWeb")};

// A statement process: one document per company beside its result.
const DeclaracaoProcesso& DeclaracaoDocumentoWeb() {
    // Declares cdsDoc as the result that the documents are asked for by. The run appends no rows
    // to it, so the exports the test reads get their content from the published documents.
    static const DeclaracaoProcesso declaracao{
        .caption = "Processo com Documento",
        .resultados = {{.nome = "cdsDoc", .campos = {CampoValorResultado("VALOR", "Valor")}}},
        .menus = {{.categoria = "99 Testes", .caption = "Processo com Documento"}},
    };
    return declaracao;
}

// Publishes finished documents instead of rows, for the exports that lay a statement out on pages.
class TTesteDPDocumentoWeb : public TnDMPowerParam {
public:
    explicit TTesteDPDocumentoWeb(Sessao& sessao) : TnDMPowerParam(sessao, DeclaracaoDocumentoWeb()) {}

protected:
    // Builds one document for each company, with amounts that tell them apart: -1500 for company 1
    // and -3000 for company 2. The company code matters beyond the heading, since the test asks
    // for a single document as "Cds" plus that code.
    void ExecutarProcesso() override {
        reports::ListaDocumentos documentos;
        for (int empresa : {1, 2}) {
            reports::DocumentoDemonstracao d;
            d.codigoEmpresa = empresa;
            d.nomeEmpresa = fmt::format("Empresa Documento {}", empresa);
            d.titulo = "Demonstração de Teste";
            d.colunas = {"31/12/2026"};
            d.linhas.push_back(
                {.codigo = "10", .descricao = "Receitas", .valores = {Decimal(-1500 * empresa)}});
            documentos.push_back(std::move(d));
        }
        // The whole list is handed over in one call, after both documents are built, and is moved
        // from: documentos must not be read after this.
        reports::PublicarDocumentos(*this, std::move(documentos));
    }
};

const RegistrarClasse<TTesteDPDocumentoWeb> regDocumentoWeb{
    "TTesteDPDocumentoWeb", "TnDMPowerParam",
    AcoesDoProcesso(DeclaracaoDocumentoWeb(), "TTesteDPDocumentoWeb")};

// A process whose own action ("Limpar", F6) empties its description and answers a question first; a second
// action stays unpublished.
const DeclaracaoProcesso& DeclaracaoAcaoPainelWeb() {
    static const DeclaracaoProcesso declaracao{
        .caption = "Processo com Ação no Painel",
        .itens = {{.alias = "pDescricao", .caption = "Descrição"}},
        .menus = {{.categoria = "99 Testes", .caption = "Processo com Ação no Painel"}},
    };
    return declaracao;
}

// Its actions are set up in the constructor, so they exist as soon as the panel is made and do not
// wait for a run.
class TTesteDPAcaoPainelWeb : public TnDMPowerParam {
public:
    explicit TTesteDPAcaoPainelWeb(Sessao& sessao) : TnDMPowerParam(sessao, DeclaracaoAcaoPainelWeb()) {
        // The question comes before the change, so the call that brings no answer ends with 409
        // and the description untouched. The answer is matched by the id "LimparDescricao", and 0,
        // "Sim", is what clears the item. The handler keeps this object's pointer, so it must not
        // outlive the object.
        auto& limpar = AddAction("actLimpar", "Limpar", [this](TnAction&) {
            if (nMessageDlg("Limpar a descrição?", TipoDialogo::Confirmacao, {"Sim", "Não"},
                            "LimparDescricao") == 0)
                Param("pDescricao").SetValue({});
        });
        limpar.SetHint("Limpa a descrição");
        limpar.SetAtalho("F6");
        // Publishing is a step apart from adding: the panel lists actLimpar because of this line.
        // actOculta below is added and not published, which is why the test expects 404 for it.
        PublicarAcaoPainel("actLimpar");
        AddAction("actOculta", "Oculta", [](TnAction&) {});
    }
};

const RegistrarClasse<TTesteDPAcaoPainelWeb> regAcaoPainelWeb{
    "TTesteDPAcaoPainelWeb", "TnDMPowerParam",
    AcoesDoProcesso(DeclaracaoAcaoPainelWeb(), "TTesteDPAcaoPainelWeb")};

// Sets the end of the working period and a global from its description; the flag says whether that state is
// the session's. Its row action runs only on its first result's rows.
const DeclaracaoProcesso& DeclaracaoDevolveSessaoWeb() {
    // Shared by both registrations of the template below. The two results have the same single
    // field, so that the row action's refusal can depend only on which result is named.
    static const DeclaracaoProcesso declaracao{
        .caption = "Processo que Define o Período",
        .itens = {{.alias = "pDataFinal", .caption = "Data Final", .tipo = TipoItemParam::Data}},
        .resultados = {{.nome = "cdsPrimeiro", .campos = {{.nome = "N", .tipo = TipoCampo::Integer}}},
                       {.nome = "cdsSegundo", .campos = {{.nome = "N", .tipo = TipoCampo::Integer}}}},
        .menus = {{.categoria = "99 Testes", .caption = "Processo que Define o Período"}},
    };
    return declaracao;
}

// One class body under two registered names, with the flag fixed at compile time: the two test
// cases run the same code and differ in nothing but whether the state goes back to the session.
template <bool kDevolve> class TTesteDPDevolveSessaoWeb : public TnDMPowerParam {
public:
    explicit TTesteDPDevolveSessaoWeb(Sessao& sessao) : TnDMPowerParam(sessao, DeclaracaoDevolveSessaoWeb()) {
        // Set in the constructor, so the choice is in place before a run can start.
        SetDevolveSessao(*this, kDevolve);
        AddAction("actLinha", "Linha", [](TnAction&) {});
        // Ties the action to cdsPrimeiro: the same call naming cdsSegundo gets 400.
        PublicarAcaoDoResultado(*this, "actLinha", "cdsPrimeiro");
    }

protected:
    // Both variants write the period and the global, the one with the flag off too. Its "não" must
    // therefore stay out of the session, where the test expects the global to be empty.
    void ExecutarProcesso() override {
        // The tests see this parameter as the end of the selection's period: "30/04/2026" typed in
        // the panel is read back as "2026-04-30" under selecao.fim.
        GetSessao().Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(Param("pDataFinal").GetAsDate()));
        GetSessao().GetGlobais().Gravar("gTesteDevolvido", kDevolve ? "sim" : "não");
        // Each result gets one row, so row 0 exists in both, and a refusal for cdsSegundo cannot
        // be due to a missing row.
        for (const char* nome : {"cdsPrimeiro", "cdsSegundo"}) {
            auto& ds = Resultado(nome);
            ds.EmptyDataSet();
            ds.Append();
            ds.FieldByName("N").SetValue(Variant(1));
            ds.Post();
        }
    }
};

const RegistrarClasse<TTesteDPDevolveSessaoWeb<true>> regDevolveSessaoWeb{
    "TTesteDPDevolveSessaoWeb", "TnDMPowerParam",
    AcoesDoProcesso(DeclaracaoDevolveSessaoWeb(), "TTesteDPDevolveSessaoWeb")};
// The same declaration under another name; the name given to AcoesDoProcesso must follow the
// registered one and not the template's.
const RegistrarClasse<TTesteDPDevolveSessaoWeb<false>> regGuardaSessaoWeb{
    "TTesteDPGuardaSessaoWeb", "TnDMPowerParam",
    AcoesDoProcesso(DeclaracaoDevolveSessaoWeb(), "TTesteDPGuardaSessaoWeb")};

// Asks the browser to open the selection process with its description filled and ready to run; the
// description "falha" ends the run with an error after asking.
const DeclaracaoProcesso& DeclaracaoAbreNoClienteWeb() {
    static const DeclaracaoProcesso declaracao{
        .caption = "Processo que Abre Outro",
        .itens = {{.alias = "pDescricao", .caption = "Descrição"}},
        .menus = {{.categoria = "99 Testes", .caption = "Processo que Abre Outro"}},
    };
    return declaracao;
}

// Stands for a process that ends by sending the user to another one. The request is made during
// the run, but the browser is to learn of it from the job's summary once the job has ended well.
class TTesteDPAbreNoClienteWeb : public TnDMPowerParam {
public:
    explicit TTesteDPAbreNoClienteWeb(Sessao& sessao)
        : TnDMPowerParam(sessao, DeclaracaoAbreNoClienteWeb()) {}

protected:
    void ExecutarProcesso() override {
        // Read once and then copied into the callback below, which works on another module and
        // must not depend on this one still being there.
        const auto descricao = Param("pDescricao").GetAsString();
        PedirAberturaNoCliente({.tipo = PedidoAbertura::Tipo::Processo,
                                .classe = "TTesteDPSelecaoWeb",
                                .caption = "Seleção Aberta",
                                .executavel = true,
                                .preparar = [descricao](TnDM& dm) {
                                    // Fills the panel of the module being opened, which is not
                                    // this process. The cast to a reference throws std::bad_cast
                                    // if that module is not a TnDMPowerParam, so the class named
                                    // above has to be one.
                                    dynamic_cast<TnDMPowerParam&>(dm).Param("pDescricao").SetValue(descricao);
                                }});
        // The error is added after the request on purpose: it gives a failed job that did ask for
        // an opening, and the test then expects no "abrir" in the summary.
        if (descricao == "falha") ControleMensagem().AddErro("Falhou depois de pedir a abertura");
    }
};

const RegistrarClasse<TTesteDPAbreNoClienteWeb> regAbreNoClienteWeb{
    "TTesteDPAbreNoClienteWeb", "TnDMPowerParam",
    AcoesDoProcesso(DeclaracaoAbreNoClienteWeb(), "TTesteDPAbreNoClienteWeb")};

// The data folder of the test, put back at the end; made before the server, which stores files there.
class PastaDadosTeste {
public:
    // The previous folder is read while the members are initialised, before the body points the
    // setting at the temporary one. Read later, it would be the temporary folder itself and the
    // destructor would restore the wrong value.
    PastaDadosTeste() : anterior_(PegarPastaDados()) { DefinirPastaDados(pasta_.Caminho()); }
    // A destructor's body runs before the members are destroyed, so the setting has left the
    // temporary folder by the time pasta_ goes.
    ~PastaDadosTeste() { DefinirPastaDados(anterior_); }
    // A copy would put the old folder back when it went, while the first object was still in use.
    PastaDadosTeste(const PastaDadosTeste&) = delete;
    PastaDadosTeste& operator=(const PastaDadosTeste&) = delete;
    const std::filesystem::path& Caminho() const { return pasta_.Caminho(); }

private:
    // Declared before pasta_, hence initialised first and destroyed last.
    std::filesystem::path anterior_;
    teste::PastaTemporaria pasta_;
};

// Finds an item of a panel by its alias, or gives nullptr when the panel has none. The pointer
// leads into the JSON passed in, so it holds only while that value lives and is not assigned
// again; the callers use it within the same statement or while the response is still in scope.
const nlohmann::json* Item(const nlohmann::json& painel, std::string_view alias) {
    for (const auto& item : painel["itens"])
        if (item["alias"] == alias) return &item;
    return nullptr;
}

// GoogleTest makes a new fixture object for each test, so each one starts with its own data
// folder, server and sessions, and what one test stores is not seen by the next.
class ApiProcessosTest : public ::testing::Test {
protected:
    // Polls the job until the condition holds on its summary (or the job ended, or a generous bound passed).
    nlohmann::json Aguardar(ClienteWeb& cliente, const std::string& id,
                            const std::function<bool(const nlohmann::json&)>& condicao) {
        // Reads the summary until condicao holds, at most 1000 times with 20 ms between reads,
        // which is about 20 seconds plus the calls themselves. The last summary read is what comes
        // back, so callers can take the question or the final state from it without another
        // request.
        nlohmann::json resumo;
        for (int i = 0; i < 1000; ++i) {
            const auto r = cliente.Get("/api/jobs/" + id);
            EXPECT_EQ(r.status, 200) << r.corpo;
            resumo = r.json;
            if (condicao(resumo)) return resumo;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Records a failure and still returns, because the fatal ASSERT macros cannot be used in a
        // function that returns a value. The caller goes on with the last summary, and the dump
        // shows the state the job stopped at.
        ADD_FAILURE() << "o job não chegou ao estado esperado: " << resumo.dump();
        return resumo;
    }

    // The three states a job ends in. A job waiting for an answer is not one of them, so waiting
    // with this on a process that asks goes on until the question is answered or the job is
    // cancelled.
    static bool Terminou(const nlohmann::json& r) {
        const auto estado = r["estado"].get<std::string>();
        return estado == "concluido" || estado == "falhou" || estado == "cancelado";
    }
    // The summary's "pergunta" is null while nothing is being asked, and the cancel test expects
    // it to be null again after the end.
    static bool Perguntando(const nlohmann::json& r) { return !r["pergunta"].is_null(); }

    // Starts the main test process, which asks its question in each run: callers wait with
    // Perguntando, answer, and then wait with Terminou. It gives the job's id, or an empty text
    // with a recorded failure when the answer has none.
    std::string Iniciar(ClienteWeb& cliente, const nlohmann::json& params) {
        const auto r = cliente.Post(std::string(kProcesso) + "/run", {{"params", params}});
        EXPECT_EQ(r.status, 202) << r.corpo;
        return r.json.value("job", "");
    }

    // Uploads the bytes as the browser client does: raw body, name in X-File-Name.
    RespostaWebTeste Enviar(const ClienteWeb& cliente, const std::string& nome, const std::string& bytes) {
        // Goes through its own TnHTTP object with the client's cookie and token, so the upload
        // belongs to that client's session. The name is sent as given: callers percent-encode it
        // themselves, as in "entrada%20%C3%A1.txt". The response headers are not passed on; the
        // map is left empty.
        TnHTTP http;
        CabecalhosHttp cabecalhos{
            {"Cookie", cliente.cookie}, {"X-CSRF-Token", cliente.csrf}, {"X-File-Name", nome}};
        // A refusal is an answer too.
        try {
            const auto r =
                http.PostCustomHeader(fmt::format("http://127.0.0.1:{}/api/files", servidor_.Porta()), bytes,
                                      cabecalhos, "application/octet-stream");
            // With exceptions turned off, a body that is not JSON gives a discarded value instead
            // of throwing, and the raw text stays available for the failure message.
            return {r.status, nlohmann::json::parse(r.corpo, nullptr, false), r.corpo, {}};
        } catch (const EHttp& e) {
            // Status 0 is taken as no HTTP answer at all, and goes on as an exception. Any other
            // status is a refusal by the server, whose body is read from the last response so that
            // tests can check it.
            if (e.Status() == 0) throw;
            const auto& r = http.UltimaResposta();
            return {r.status, nlohmann::json::parse(r.corpo, nullptr, false), r.corpo, {}};
        }
    }

    // Order matters: the folder is set before the server is made, and as members are destroyed in
    // reverse, the server is gone before the folder is.
    PastaDadosTeste dados_;
    ServidorWebTeste servidor_;
};

// Reads the same panel by class and by menu action, and checks that the two agree on the class.
TEST_F(ApiProcessosTest, PainelPorClasseEPorAcao) {
    auto cliente = servidor_.ClienteAdministrador();
    const auto r = cliente.Get(kProcesso);
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["caption"], "Processo Web de Teste");
    const auto* quantidade = Item(r.json, "pQuantidade");
    ASSERT_TRUE(quantidade);
    EXPECT_EQ((*quantidade)["tipo"], "inteiro");
    // Values and defaults travel as text even for an integer item; a JSON number sent for the same
    // item is refused with 400 in other tests here.
    EXPECT_EQ((*quantidade)["valor"], "3");
    EXPECT_EQ((*quantidade)["padrao"], "3");
    EXPECT_EQ((*quantidade)["requerido"], true);
    EXPECT_EQ((*Item(r.json, "pDescricao"))["requerido"], false);
    EXPECT_EQ((*Item(r.json, "pDataBase"))["tipo"], "data");
    ASSERT_EQ(r.json["resultados"].size(), 1u);
    EXPECT_EQ(r.json["resultados"][0]["nome"], "cdsResultado");
    // Fields come in declaration order, so index 2 is the third one, and a result page lists its
    // cells in that same order.
    EXPECT_EQ(r.json["resultados"][0]["campos"][2],
              (nlohmann::json{{"nome", "VALOR"}, {"caption", "Valor"}, {"tipo", "numero"}}));

    const auto porAcao = cliente.Get("/api/processes?acao=actTTesteDPProcessoWeb");
    ASSERT_EQ(porAcao.status, 200) << porAcao.corpo;
    EXPECT_EQ(porAcao.json["classe"], r.json["classe"]);

    struct Caso {
        std::string caminho;
        int status;
    };
    // Naming no action at all is a malformed request, 400; naming an action or class that does not
    // exist is 404.
    for (const auto& c : {Caso{"/api/processes?acao=actNaoExiste", 404}, Caso{"/api/processes", 400},
                          Caso{"/api/processes/TNaoExiste", 404}})
        EXPECT_EQ(cliente.Get(c.caminho).status, c.status) << c.caminho;
}

// The panel lists the published actions; one runs on the panel as sent, asks its question through the
// call, and an unpublished or unknown action is refused.
TEST_F(ApiProcessosTest, AcaoPublicadaNoPainel) {
    auto cliente = servidor_.ClienteAdministrador();
    constexpr const char* kPainel = "/api/processes/TTesteDPAcaoPainelWeb";
    const auto painel = cliente.Get(kPainel);
    ASSERT_EQ(painel.status, 200) << painel.corpo;
    EXPECT_EQ(painel.json["acoesPainel"], (nlohmann::json::array({{{"nome", "actLimpar"},
                                                                   {"caption", "Limpar"},
                                                                   {"hint", "Limpa a descrição"},
                                                                   {"atalho", "F6"},
                                                                   {"habilitado", true}}})));
    const std::string acao = std::string(kPainel) + "/actions/actLimpar";
    // Sent without an answer, so the action stops at its question: 409 carries the question, and
    // its id is the key under which the next call must give the answer.
    const auto pergunta = cliente.Post(acao, {{"params", {{"pDescricao", "abc"}}}});
    ASSERT_EQ(pergunta.status, 409) << pergunta.corpo;
    EXPECT_EQ(pergunta.json["question"]["id"], "LimparDescricao");
    // The same request again, with the panel's values, now beside the answer 0 for
    // "LimparDescricao".
    const auto r =
        cliente.Post(acao, {{"params", {{"pDescricao", "abc"}}}, {"respostas", {{"LimparDescricao", 0}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["executada"], true);
    // The response brings the panel as the action left it, so the client does not need to read it
    // again: "abc" was sent and the value is now empty.
    EXPECT_EQ((*Item(r.json["painel"], "pDescricao"))["valor"], "");
    // An action that exists but is not published gets the same 404 as an unknown one, so the
    // answer does not reveal it.
    EXPECT_EQ(cliente.Post(std::string(kPainel) + "/actions/actOculta", nlohmann::json::object()).status,
              404);
    EXPECT_EQ(cliente.Post(std::string(kPainel) + "/actions/actNada", nlohmann::json::object()).status, 404);
}

// A job of a process that sets the session's working state hands it back once it ended well; any other job
// keeps its state to itself. A row action published for one result runs only on that result's rows.
TEST_F(ApiProcessosTest, JobDevolveASessaoEAcaoDeUmResultado) {
    auto cliente = servidor_.ClienteAdministrador();
    // Sets a known period first: the end of March must survive the first case and become the end
    // of April in the second.
    ASSERT_EQ(cliente.Put("/api/selection", {{"inicio", "2026-03-01"}, {"fim", "2026-03-31"}}).status, 200);
    struct Caso {
        const char* classe;
        const char* fim;
        const char* global;
    };
    // The order of the cases matters. The process that keeps its state runs first, while the
    // session still has its March period and no global; after the other one the session would hold
    // "2026-04-30" and "sim", and the first expectations could not be met.
    for (const auto& c : {Caso{"TTesteDPGuardaSessaoWeb", "2026-03-31", ""},
                          Caso{"TTesteDPDevolveSessaoWeb", "2026-04-30", "sim"}}) {
        SCOPED_TRACE(c.classe);
        const auto base = std::string("/api/processes/") + c.classe;
        const auto r = cliente.Post(base + "/run", {{"params", {{"pDataFinal", "30/04/2026"}}}});
        ASSERT_EQ(r.status, 202) << r.corpo;
        const auto id = r.json["job"].get<std::string>();
        // The state is handed back at the job's end, so the session is read only after that.
        EXPECT_EQ(Aguardar(cliente, id, &Terminou)["estado"], "concluido");
        EXPECT_EQ(cliente.Get("/api/session").json["selecao"]["fim"], c.fim);
        // The default covers a global that was never written to the session, which is what the
        // first case expects.
        EXPECT_EQ(cliente.Get("/api/globals").json.value("gTesteDevolvido", ""), c.global);

        const auto painel = cliente.Get(base);
        EXPECT_EQ(painel.json["acoesResultado"][0]["resultado"], "cdsPrimeiro");
        // The row action is addressed through the job, since the rows belong to that run and not
        // to the panel.
        const auto acao = "/api/jobs/" + id + "/actions/actLinha";
        EXPECT_EQ(cliente.Post(acao, {{"resultado", "cdsPrimeiro"}, {"linha", 0}}).status, 200);
        EXPECT_EQ(cliente.Post(acao, {{"resultado", "cdsSegundo"}, {"linha", 0}}).status, 400);
    }
}

// A job's run asks the browser to open a process as a call would: once the job ended well its summary names
// the opening, with the same id at every read, and the opening comes with the panel the run set; a run that
// failed after asking opens nothing.
TEST_F(ApiProcessosTest, JobTrazAsAberturasDaExecucao) {
    auto cliente = servidor_.ClienteAdministrador();
    const std::string base = "/api/processes/TTesteDPAbreNoClienteWeb";
    // Like the fixture's Iniciar, but for the process that asks for an opening. This process asks
    // no question, so the callers can wait for its end directly.
    const auto iniciar = [&](const char* descricao) {
        const auto r = cliente.Post(base + "/run", {{"params", {{"pDescricao", descricao}}}});
        EXPECT_EQ(r.status, 202) << r.corpo;
        return r.json.value("job", "");
    };
    const auto id = iniciar("Extrato de março");
    const auto fim = Aguardar(cliente, id, &Terminou);
    ASSERT_EQ(fim["estado"], "concluido") << fim.dump();
    ASSERT_EQ(fim["abrir"].size(), 1u) << fim.dump();
    EXPECT_EQ(fim["abrir"][0]["tipo"], "processo");
    EXPECT_EQ(fim["abrir"][0]["caption"], "Seleção Aberta");
    // A second read must give the same list, id included: a client that polls again would
    // otherwise take it for a new opening.
    EXPECT_EQ(cliente.Get("/api/jobs/" + id).json["abrir"], fim["abrir"]);
    // The id in the summary is the key for fetching the opening. Its panel has the description
    // typed in the first process, which shows that the preparation callback ran on the opened
    // module.
    const auto aberta = cliente.Get("/api/openings/" + fim["abrir"][0]["id"].get<std::string>());
    ASSERT_EQ(aberta.status, 200) << aberta.corpo;
    EXPECT_EQ(aberta.json["classe"], "TTesteDPSelecaoWeb");
    EXPECT_EQ(aberta.json["executavel"], true);
    EXPECT_EQ((*Item(aberta.json, "pDescricao"))["valor"], "Extrato de março");

    // Here the request was made and the run failed afterwards, so the summary must lack the
    // "abrir" key altogether and not bring an empty list.
    const auto falhou = Aguardar(cliente, iniciar("falha"), &Terminou);
    EXPECT_EQ(falhou["estado"], "falhou") << falhou.dump();
    EXPECT_FALSE(falhou.contains("abrir")) << falhou.dump();
}

// Covers the three places where a value can be refused: on being set, on being validated and on
// starting a run.
TEST_F(ApiProcessosTest, ValoresRegrasEValidacao) {
    auto cliente = servidor_.ClienteAdministrador();
    const std::string params = std::string(kProcesso) + "/params";
    // A change answers with the whole panel, so the effects of the rules on other items are seen
    // in the same response.
    auto r = cliente.Put(params, {{"pQuantidade", "5"}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ((*Item(r.json, "pQuantidade"))["valor"], "5");
    // The rule makes the description required at 5.
    EXPECT_EQ((*Item(r.json, "pDescricao"))["requerido"], true);

    struct Caso {
        nlohmann::json corpo;
        int status;
        std::string param;
    };
    // An unknown item and a file that is not in the session's store are 422 and name the item. The
    // third case has the 32 characters of a real file id, so it is refused because no such file is
    // stored and not for its shape. A JSON number where text is expected is 400, with no item in
    // "param".
    const Caso casos[] = {
        {{{"pNaoExiste", "1"}}, 422, "pNaoExiste"},
        {{{"pArquivo", "/etc/passwd"}}, 422, "pArquivo"},
        {{{"pArquivo", "0123456789abcdef0123456789abcdef"}}, 422, "pArquivo"},
        {{{"pQuantidade", 5}}, 400, ""},
    };
    for (const auto& c : casos) {
        r = cliente.Put(params, c.corpo);
        EXPECT_EQ(r.status, c.status) << c.corpo.dump() << ": " << r.corpo;
        if (!c.param.empty()) {
            EXPECT_EQ(r.json["param"], c.param) << r.corpo;
        }
    }

    // Zero is out of range; 5 makes the description required, so an empty one is refused; 2 passes
    // although the description is still empty, because the rule does not apply to it.
    const Caso validacoes[] = {
        {{{"pQuantidade", "0"}}, 422, "pQuantidade"},
        {{{"pQuantidade", "5"}, {"pDescricao", ""}}, 422, "pDescricao"},
        {{{"pQuantidade", "2"}}, 200, ""},
    };
    for (const auto& c : validacoes) {
        // Setting the value is accepted even when it is out of range: 0 is a readable integer, and
        // the range is checked by the validation that follows.
        ASSERT_EQ(cliente.Put(params, c.corpo).status, 200);
        r = cliente.Post(std::string(kProcesso) + "/validate");
        EXPECT_EQ(r.status, c.status) << c.corpo.dump() << ": " << r.corpo;
        if (!c.param.empty()) {
            EXPECT_EQ(r.json["param"], c.param);
        }
    }
    // A run validates first and starts nothing on a bad value.
    r = cliente.Post(std::string(kProcesso) + "/run", {{"params", {{"pQuantidade", "101"}}}});
    // 101 is just past the range: 1 and 100 are both run by other tests here.
    EXPECT_EQ(r.status, 422);
    EXPECT_EQ(r.json["param"], "pQuantidade");
}

// A text an item's kind cannot read is refused with 422 naming the item, by a change of values and by a run;
// the item keeps the value it had and nothing runs.
TEST_F(ApiProcessosTest, TextoQueOTipoNaoLeRecusadoComOItem) {
    auto cliente = servidor_.ClienteAdministrador();
    const std::string params = std::string(kProcesso) + "/params";
    // Values that the refused texts below must leave in place; valorMantido repeats them.
    auto r = cliente.Put(params, {{"pQuantidade", "4"}, {"pDataBase", "02/03/2026"}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    struct Caso {
        std::string alias, texto, caption, valorMantido;
    };
    // Besides plain words, the cases have a number followed by a letter, two numbers joined by
    // ';', a day that February does not have and a thirteenth month. A reader that stopped at the
    // first bad character would take "4x" as 4 and "1;2" as 1.
    const Caso casos[] = {
        {"pQuantidade", "abc", "Quantidade", "4"},
        {"pQuantidade", "4x", "Quantidade", "4"},
        {"pQuantidade", "1;2", "Quantidade", "4"},
        {"pDataBase", "abc", "Data Base", "02/03/2026"},
        {"pDataBase", "31/02/2026", "Data Base", "02/03/2026"},
        {"pDataBase", "2026-13-01", "Data Base", "02/03/2026"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.alias + " \"" + c.texto + "\"");
        const nlohmann::json corpo{{c.alias, c.texto}};
        // Each text goes through both entrances. The values stand bare in the body of "/params"
        // and inside "params" in that of "/run".
        for (const auto& [caminho, enviado] :
             {std::pair{params, corpo},
              std::pair{std::string(kProcesso) + "/run", nlohmann::json{{"params", corpo}}}}) {
            r = cliente.Enviar(caminho == params ? "PUT" : "POST", caminho, enviado.dump());
            EXPECT_EQ(r.status, 422) << caminho << ": " << r.corpo;
            EXPECT_EQ(r.json["param"], c.alias) << r.corpo;
            // The message shows the item's caption, which the user sees on the panel, while
            // "param" holds the alias for the client's use.
            EXPECT_NE(r.json.value("message", "").find(c.caption), std::string::npos) << r.corpo;
        }
        // Read after both refusals, so it shows that the run's attempt did not change the value
        // either.
        const auto painel = cliente.Get(kProcesso);
        ASSERT_EQ(painel.status, 200) << painel.corpo;
        EXPECT_EQ((*Item(painel.json, c.alias))["valor"], c.valorMantido);
    }
}

// Follows a job from its question to its removal, once for each answer.
TEST_F(ApiProcessosTest, JobPerguntaMensagensEResultados) {
    auto cliente = servidor_.ClienteAdministrador();
    struct Caso {
        int resposta;
        int linhas;
        std::string mensagem;
    };
    // Four rows are asked for in both cases. Answer 0 adds the total row, hence 5 rows, and answer
    // 1 leaves 4.
    for (const auto& c : {Caso{0, 5, "Totais incluídos"}, Caso{1, 4, "Totais não incluídos"}}) {
        const auto id = Iniciar(cliente, {{"pQuantidade", "4"}});
        auto resumo = Aguardar(cliente, id, Perguntando);
        EXPECT_EQ(resumo["estado"], "aguardandoResposta");
        const auto& pergunta = resumo["pergunta"];
        EXPECT_EQ(pergunta["pergunta"]["id"], "TesteProcessoWeb.Totais");
        EXPECT_EQ(pergunta["pergunta"]["botoes"], (nlohmann::json{"Sim", "Não"}));
        EXPECT_TRUE(resumo["mensagens"].is_null());
        // The question is numbered in the same sequence as the job's events. The number serves
        // twice below: as the mark for reading events, and to say which question is being
        // answered.
        const auto numero = pergunta["numero"].get<std::int64_t>();
        bool viuProgresso = false;
        for (const auto& evento : resumo["eventos"])
            viuProgresso = viuProgresso || evento["tipo"] == "progresso";
        EXPECT_TRUE(viuProgresso) << resumo["eventos"].dump();
        // Only the events after the one asked for.
        const auto depois = cliente.Get(fmt::format("/api/jobs/{}?apos={}", id, numero - 1));
        // Asking for what comes after numero - 1 must start exactly at the question; the progress
        // before it is left out.
        ASSERT_FALSE(depois.json["eventos"].empty());
        EXPECT_EQ(depois.json["eventos"][0]["numero"], numero);

        // The results are not there before the end.
        EXPECT_EQ(cliente.Get("/api/jobs/" + id + "/results/cdsResultado").status, 409);
        // Neither refusal may use up the question: 7 is not one of the two buttons, and numero +
        // 50 is not the question being asked. The correct answer that follows is still accepted.
        EXPECT_EQ(cliente.Post("/api/jobs/" + id + "/answer", {{"pergunta", numero}, {"resposta", 7}}).status,
                  422);
        EXPECT_EQ(
            cliente.Post("/api/jobs/" + id + "/answer", {{"pergunta", numero + 50}, {"resposta", 0}}).status,
            422);
        const auto resposta =
            cliente.Post("/api/jobs/" + id + "/answer", {{"pergunta", numero}, {"resposta", c.resposta}});
        ASSERT_EQ(resposta.status, 200) << resposta.corpo;

        resumo = Aguardar(cliente, id, Terminou);
        EXPECT_EQ(resumo["estado"], "concluido") << resumo.dump();
        EXPECT_EQ(resumo["mensagens"]["temErro"], false);
        const auto textos = resumo["mensagens"].dump();
        EXPECT_NE(textos.find("Gerando 4 linhas"), std::string::npos) << textos;
        EXPECT_NE(textos.find(c.mensagem), std::string::npos) << textos;

        // The first page has two rows, while "total" counts those of the whole result, 5 or 4 by
        // the answer given.
        auto pagina = cliente.Get("/api/jobs/" + id + "/results/cdsResultado?offset=0&limit=2");
        ASSERT_EQ(pagina.status, 200) << pagina.corpo;
        EXPECT_EQ(pagina.json["total"], c.linhas);
        ASSERT_EQ(pagina.json["linhas"].size(), 2u);
        // A row is an array in field order: amounts are text with a decimal point and dates are
        // ISO. The pt-BR forms appear only in the exported files.
        EXPECT_EQ(pagina.json["linhas"][0], (nlohmann::json{1, "Linha 1", "10.50", "2026-03-01"}));
        // Starts at the fourth row and asks for more than is left, so the page is short: 2 rows
        // when the total was added (5 - 3), 1 when it was not (4 - 3).
        pagina = cliente.Get("/api/jobs/" + id + "/results/cdsResultado?offset=3&limit=10");
        ASSERT_EQ(pagina.json["linhas"].size(), static_cast<std::size_t>(c.linhas - 3));
        // The total row has code 0 and the sum of the four amounts: 10.50 + 20.50 + 30.50 + 40.50
        // = 102.00.
        if (c.linhas == 5) {
            EXPECT_EQ(pagina.json["linhas"][1], (nlohmann::json{0, "Total", "102.00", "2026-03-01"}));
        }
        EXPECT_EQ(cliente.Get("/api/jobs/" + id + "/results/cdsResultado?limit=-1").status, 400);
        EXPECT_EQ(cliente.Get("/api/jobs/" + id + "/results/cdsNaoExiste").status, 404);
        // An ended job can be removed, and after that its id is unknown. While it runs the same
        // call gets 409, as the cancel test shows.
        EXPECT_EQ(cliente.Delete("/api/jobs/" + id).status, 200);
        EXPECT_EQ(cliente.Get("/api/jobs/" + id).status, 404);
    }
}

// A question the checks ask before the run is asked by the run's job, which the browser answers; the answer
// decides the run.
TEST_F(ApiProcessosTest, PerguntaDaValidacaoFeitaPeloJob) {
    auto cliente = servidor_.ClienteAdministrador();
    // The answers are button indexes: 0 lets the checks pass, 1 makes them throw. The last field
    // is the text to be found among the job's messages in each case.
    for (const auto& [resposta, estado, mensagem] :
         {std::tuple{0, "concluido", "Gerado com a origem padrão"},
          std::tuple{1, "falhou", "Operação cancelada pelo Usuário."}}) {
        SCOPED_TRACE(resposta);
        const auto r = cliente.Post("/api/processes/TTesteDPPerguntaValidacaoWeb/run",
                                    {{"params", nlohmann::json::object()}});
        // The run is accepted with 202 although the checks have not finished: they wait inside the
        // job, and the HTTP call does not.
        ASSERT_EQ(r.status, 202) << r.corpo;
        const auto id = r.json.value("job", "");
        const auto pergunta = Aguardar(cliente, id, Perguntando)["pergunta"];
        EXPECT_EQ(pergunta["pergunta"]["id"], "TestePerguntaValidacao.Origem");
        // The question's number is passed back as it came, without converting it.
        ASSERT_EQ(cliente
                      .Post("/api/jobs/" + id + "/answer",
                            {{"pergunta", pergunta["numero"]}, {"resposta", resposta}})
                      .status,
                  200);
        // Declining counts as a failure of the run, "falhou", and not as "cancelado", which is the
        // state after a call to cancel the job.
        const auto resumo = Aguardar(cliente, id, Terminou);
        EXPECT_EQ(resumo["estado"], estado) << resumo.dump();
        EXPECT_NE(resumo["mensagens"].dump().find(mensagem), std::string::npos) << resumo.dump();
    }
}

// Exports the same small result in both formats and reads the files back. Answer 0 is given, so
// the total row is part of the files.
TEST_F(ApiProcessosTest, ExportacaoCsvEXlsx) {
    auto cliente = servidor_.ClienteAdministrador();
    const auto id = Iniciar(cliente, {{"pQuantidade", "2"}});
    const auto numero = Aguardar(cliente, id, Perguntando)["pergunta"]["numero"];
    ASSERT_EQ(cliente.Post("/api/jobs/" + id + "/answer", {{"pergunta", numero}, {"resposta", 0}}).status,
              200);
    Aguardar(cliente, id, Terminou);
    const std::string exportar = "/api/jobs/" + id + "/results/cdsResultado/export";
    // The title is UTF-8 in percent-encoding: "Cont%C3%A1beis" is "Contábeis". It gives both the
    // file's name, in plain letters, and the sheet's name, as it was written.
    const std::string titulo = "&titulo=Saldos%20Cont%C3%A1beis%202026";
    // Gives the whole header, from which the tests search the name, or an empty text when the
    // header is missing, so that the search fails instead of reading a header that is not there.
    const auto nomeArquivo = [](const RespostaWebTeste& r) {
        const auto it = r.cabecalhos.find("Content-Disposition");
        return it == r.cabecalhos.end() ? std::string() : it->second;
    };

    // A pt-BR spreadsheet opens it as it is: BOM, captions, ';', decimal comma, dd/mm/yyyy.
    const auto csv = cliente.Get(exportar + "?formato=csv" + titulo);
    ASSERT_EQ(csv.status, 200) << csv.corpo;
    // The first three bytes are the UTF-8 byte order mark, which tells a spreadsheet the encoding;
    // without it the accents of the captions could be misread.
    EXPECT_TRUE(csv.corpo.starts_with("\xEF\xBB\xBF"
                                      "Código;Descrição;Valor;Data\r\n"))
        << csv.corpo;
    // The same first row as the page's "10.50" and "2026-03-01", now written as 10,50 and
    // 01/03/2026.
    EXPECT_NE(csv.corpo.find("\r\n1;Linha 1;10,50;01/03/2026\r\n"), std::string::npos) << csv.corpo;
    EXPECT_NE(nomeArquivo(csv).find("saldos-contabeis-2026.csv"), std::string::npos) << nomeArquivo(csv);

    const auto xlsx = cliente.Get(exportar + "?formato=xlsx" + titulo);
    ASSERT_EQ(xlsx.status, 200) << xlsx.corpo;
    EXPECT_TRUE(xlsx.corpo.starts_with("PK")) << "não é um zip";
    EXPECT_NE(nomeArquivo(xlsx).find("saldos-contabeis-2026.xlsx"), std::string::npos) << nomeArquivo(xlsx);
    // Numbers and dates are cells of their own type, each with its format; the header holds the captions
    // and the sheet is named after the title.
    teste::PastaTemporaria pasta;
    // An XLSX file is a zip of XML parts, so it is unpacked and its parts are read as text.
    ExtrairTudo(pasta.Criar("r.xlsx", xlsx.corpo), pasta.Caminho() / "x");
    const auto planilha = teste::PastaTemporaria::Ler(pasta.Caminho() / "x/xl/worksheets/sheet1.xml");
    const auto estilos = teste::PastaTemporaria::Ler(pasta.Caminho() / "x/xl/styles.xml");
    // A cell with a bare number in <v> is numeric in the sheet. The code has no style, while
    // amounts and dates point to styles 2 and 3, whose formats are looked for in styles.xml below.
    EXPECT_NE(planilha.find(R"(<c r="A2"><v>1</v></c>)"), std::string::npos) << planilha;
    EXPECT_NE(planilha.find(R"(<c r="C2" s="2"><v>10.5</v></c>)"), std::string::npos) << planilha;
    // Dates are stored as Excel's day count: 2026-01-01 is 46023, and 59 days later (31 + 28)
    // 2026-03-01 is 46082. Only the style makes it show as a date.
    EXPECT_NE(planilha.find(R"(<c r="D2" s="3"><v>46082</v></c>)"), std::string::npos) << planilha;
    EXPECT_NE(estilos.find(R"(formatCode="#,##0.00")"), std::string::npos) << estilos;
    EXPECT_NE(estilos.find(R"(formatCode="dd/mm/yyyy")"), std::string::npos) << estilos;
    // Texts are kept in the shared table and cells refer to them by index, so the caption is
    // looked for there and not in the sheet.
    EXPECT_NE(teste::PastaTemporaria::Ler(pasta.Caminho() / "x/xl/sharedStrings.xml").find("Código"),
              std::string::npos);
    EXPECT_NE(teste::PastaTemporaria::Ler(pasta.Caminho() / "x/xl/workbook.xml")
                  .find(R"(name="Saldos Contábeis 2026")"),
              std::string::npos);

    // Without a title the file is still named in Portuguese, never after the component.
    EXPECT_NE(nomeArquivo(cliente.Get(exportar + "?formato=csv")).find("resultado.csv"), std::string::npos);
    // PDF is refused as a format for this result. It is accepted for a result with published
    // documents, as ExportacaoDoDocumentoEmPdfEXlsx shows.
    EXPECT_EQ(cliente.Get(exportar + "?formato=pdf").status, 400);
}

// The totals row sums the amounts of every row of the result, not only the page's; codes and dates are
// not summed.
TEST_F(ApiProcessosTest, TotaisDoResultadoInteiro) {
    auto cliente = servidor_.ClienteAdministrador();
    const auto id = Iniciar(cliente, {{"pQuantidade", "4"}});
    // Answer 1 below keeps the process's own total row out, so that the sum expected is that of
    // the four plain rows.
    const auto numero = Aguardar(cliente, id, Perguntando)["pergunta"]["numero"];
    ASSERT_EQ(cliente.Post("/api/jobs/" + id + "/answer", {{"pergunta", numero}, {"resposta", 1}}).status,
              200);
    Aguardar(cliente, id, Terminou);
    // The page shows two of the four rows, whose amounts add up to 31.00; a sum of 102.00 can only
    // come from the whole result.
    const auto pagina = cliente.Get("/api/jobs/" + id + "/results/cdsResultado?offset=0&limit=2");
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    EXPECT_EQ(pagina.json["linhas"].size(), 2u);
    // 10.50 + 20.50 + 30.50 + 40.50.
    EXPECT_EQ(pagina.json["totais"],
              (nlohmann::json{{"somas", {{"VALOR", "102.00"}}}, {"natureza", nullptr}}));
    // The next page has the rest of the rows; the totals came with the first.
    const auto seguinte = cliente.Get("/api/jobs/" + id + "/results/cdsResultado?offset=2&limit=2");
    // The key is absent on later pages, not null. Null on a first page has another meaning: the
    // result was declared without a totals row.
    ASSERT_EQ(seguinte.status, 200) << seguinte.corpo;
    EXPECT_EQ(seguinte.json["linhas"].size(), 2u);
    EXPECT_FALSE(seguinte.json.contains("totais"));
}

// A trial balance's balances are positive in each account's nature: the totals row takes them as debit
// less credit (zero when the analytic accounts balance), while debits and credits add as they are. Title
// rows are left out.
TEST(TotaisResultadoNatureza, SaldoPelaNaturezaDaLinhaDebitosECreditosSomados) {
    // Works on a dataset directly, without a server, since the sums depend only on the rows and on
    // how the fields are set up.
    fw::TnClientDataSet ds;
    ds.AddField("TIPOCONTA", fw::TipoCampo::String, 1);
    ds.AddField("NATUREZA", fw::TipoCampo::String, 1);
    ds.AddField("DEBITO", fw::TipoCampo::FMTBcd, 18, 2);
    ds.AddField("CREDITO", fw::TipoCampo::FMTBcd, 18, 2);
    // The reference is kept to set the field's format and nature once and to fill it in each case
    // below; emptying the dataset removes rows and leaves the fields.
    auto& saldo = ds.AddField("SALDOATUAL", fw::TipoCampo::FMTBcd, 18, 2);
    ds.CreateDataSet();
    // Shows a positive amount with D and a negative one with C. Together with the nature field on
    // the next line, this marks the column as a balance whose sign is relative to its row.
    saldo.SetDisplayFormat("#,##0.00D;#,##0.00C");
    saldo.SetCampoNatureza("NATUREZA");
    struct Linha {
        const char *tipo, *natureza, *debito, *credito, *saldo;
    };
    struct Caso {
        const char* nome;
        std::vector<Linha> linhas;
        const char *debito, *credito, *saldo;
    };
    // Worked sums. The first case has a title row (type 1): counting it would make the debits
    // 3000.00, without it they are 1500.00, and the balance is 1500 - 1500 = 0. In the second, a
    // credit account with -30.00 is 30.00 on the debit side, so 100 - (-30) = 130.00. A credit
    // left over gives -40.00, and a row without a nature counts as debit.
    const std::vector<Caso> casos{
        {"ativo e passivo que fecham",
         {{"1", "D", "1500.00", "0.00", "1500.00"},
          {"2", "D", "1500.00", "0.00", "1500.00"},
          {"2", "C", "0.00", "1500.00", "1500.00"}},
         "1500.00",
         "1500.00",
         "0.00"},
        {"conta credora com saldo invertido",
         {{"2", "D", "100.00", "0.00", "100.00"}, {"2", "C", "30.00", "0.00", "-30.00"}},
         "130.00",
         "0.00",
         "130.00"},
        {"sobra a crédito", {{"2", "C", "0.00", "40.00", "40.00"}}, "0.00", "40.00", "-40.00"},
        {"sem natureza na linha", {{"2", "", "10.00", "0.00", "10.00"}}, "10.00", "0.00", "10.00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The same dataset serves each case, so the rows of the one before have to go first.
        ds.EmptyDataSet();
        for (const auto& l : c.linhas) {
            ds.Append();
            ds.FieldByName("TIPOCONTA").SetValue(l.tipo);
            ds.FieldByName("NATUREZA").SetValue(l.natureza);
            ds.FieldByName("DEBITO").SetValue(fw::Variant(fw::Decimal::Parse(l.debito)));
            ds.FieldByName("CREDITO").SetValue(fw::Variant(fw::Decimal::Parse(l.credito)));
            saldo.SetValue(fw::Variant(fw::Decimal::Parse(l.saldo)));
            ds.Post();
        }
        const auto somas = TotaisResultado(ds)["somas"];
        EXPECT_EQ(somas["DEBITO"], c.debito);
        EXPECT_EQ(somas["CREDITO"], c.credito);
        EXPECT_EQ(somas["SALDOATUAL"], c.saldo);
    }
    // A column left out by the start of its name; the others are still summed.
    const auto somas = TotaisResultado(ds, fw::kContasSinteticas, {"saldo"})["somas"];
    // The dataset still holds the single row of the last case, hence the 10.00. The excluded start
    // is given in small letters and matches SALDOATUAL, so case does not count. The second
    // argument is there to reach the third.
    EXPECT_FALSE(somas.contains("SALDOATUAL")) << somas;
    EXPECT_EQ(somas["DEBITO"], "10.00");
}

// A trial balance that shows some accounts through their title only (the clients' accounts without their
// detail): with the classification field declared, the totals row adds the result's top rows, so it still
// holds every account's debits and credits; a posting row split by cost centre, shown at its title's
// classification, is in that title already.
TEST(TotaisResultadoNatureza, ComClassificacaoSomaAsLinhasDoTopo) {
    // No balance column here: what is at issue is which rows are added, not the sign they are
    // taken with.
    fw::TnClientDataSet ds;
    ds.AddField("TipoConta", fw::TipoCampo::String, 1);
    ds.AddField("ClassifConta", fw::TipoCampo::String, 20);
    ds.AddField("DEBITO", fw::TipoCampo::FMTBcd, 18, 2);
    ds.AddField("CREDITO", fw::TipoCampo::FMTBcd, 18, 2);
    ds.CreateDataSet();
    struct Linha {
        const char *tipo, *classif, *debito, *credito;
    };
    struct Caso {
        const char* nome;
        std::vector<Linha> linhas;
        const char *debito, *credito;
    };
    // Top rows are those with no title above them. In the first case these are "1" and "2": 700 +
    // 200 = 900.00 for debits and 200 + 700 = 900.00 for credits, while the posting rows alone
    // would give debits of only 300.00. In the second, the two rows at "3" are already in the
    // title's 50.00. In the third no row has a title above, so both posting rows are added.
    const std::vector<Caso> casos{
        {"contas de clientes só no título",
         {{"S", "1", "700.00", "200.00"},
          {"S", "1.1", "700.00", "200.00"},
          {"A", "1.1.01", "100.00", "0.00"},
          {"S", "2", "200.00", "700.00"},
          {"A", "2.1", "200.00", "700.00"}},
         "900.00",
         "900.00"},
        {"analítica por centro de custo na classificação do título",
         {{"S", "3", "50.00", "0.00"}, {"A", "3", "30.00", "0.00"}, {"A", "3", "20.00", "0.00"}},
         "50.00",
         "0.00"},
        {"analíticas sem título acima",
         {{"A", "1", "10.00", "0.00"}, {"A", "2", "0.00", "10.00"}},
         "10.00",
         "10.00"},
    };
    // Names the field that tells titles apart, the value that marks one and the field with the
    // dotted code. Giving the last one is what changes the rule from leaving titles out to adding
    // the top rows.
    const fw::LinhasSinteticas topo{.campo = "TipoConta", .valor = "S", .classificacao = "ClassifConta"};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ds.EmptyDataSet();
        for (const auto& l : c.linhas) {
            ds.Append();
            ds.FieldByName("TipoConta").SetValue(l.tipo);
            ds.FieldByName("ClassifConta").SetValue(l.classif);
            ds.FieldByName("DEBITO").SetValue(fw::Variant(fw::Decimal::Parse(l.debito)));
            ds.FieldByName("CREDITO").SetValue(fw::Variant(fw::Decimal::Parse(l.credito)));
            ds.Post();
        }
        const auto somas = TotaisResultado(ds, topo)["somas"];
        EXPECT_EQ(somas["DEBITO"], c.debito);
        EXPECT_EQ(somas["CREDITO"], c.credito);
    }
}

// A result declared with a total line of its own gets no totals row; another result of the same run is
// still summed, and the names are matched whatever their case.
TEST_F(ApiProcessosTest, ResultadoComLinhaDeTotalSemTotaisDaGrade) {
    auto cliente = servidor_.ClienteAdministrador();
    const auto r =
        cliente.Post("/api/processes/TTesteDPLinhaTotalWeb/run", {{"params", nlohmann::json::object()}});
    ASSERT_EQ(r.status, 202) << r.corpo;
    const auto id = r.json.value("job", "");
    ASSERT_EQ(Aguardar(cliente, id, Terminou)["estado"], "concluido");
    // The first two cases ask for the same result in different case and must both get null.
    // cdsSomado has the same amounts and sums all three: 10.50 + 20.00 + 30.50 = 61.00.
    const std::vector<std::pair<std::string, nlohmann::json>> casos{
        {"cdsComTotal", nullptr},
        {"CDSCOMTOTAL", nullptr},
        {"cdsSomado", {{"somas", {{"VALOR", "61.00"}}}, {"natureza", nullptr}}},
    };
    for (const auto& [nome, totais] : casos) {
        const auto pagina = cliente.Get("/api/jobs/" + id + "/results/" + nome + "?offset=0&limit=10");
        ASSERT_EQ(pagina.status, 200) << nome << ": " << pagina.corpo;
        // Declaring no totals row affects the sums only; the rows are listed in full, the
        // process's own total included.
        EXPECT_EQ(pagina.json["linhas"].size(), 3u) << nome;
        EXPECT_EQ(pagina.json["totais"], totais) << nome;
    }
}

// A result's link codes come with their register's descriptions, for the page's rows only, keyed by the
// row's link values, each described field marked with the fields of its key; a code the register lacks has
// none, the run's company none at all, and a result that shows the names itself none either. A result
// without a company column is described by the run's company.
TEST_F(ApiProcessosTest, CodigosDeLigacaoDoResultadoComADescricaoDoCadastro) {
    {
        // The connection lives in its own block, so it is released before the server is called.
        // Persons 50001 to 50003 become "Lote 0001" to "Lote 0003"; 59999 is left out of the
        // register on purpose.
        auto con = servidor_.Banco().Conectar();
        for (const int pessoa : {50001, 50002, 50003})
            con->ExecuteDirect("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (:pC, :pN)",
                               {pessoa, fmt::format("Lote {:04}", pessoa - 50000)});
    }
    auto cliente = servidor_.ClienteAdministrador();
    // The company has to be chosen before the run: the process checks for it, and it is what
    // describes the establishment of cdsEstabs.
    ASSERT_EQ(cliente.Put("/api/selection", {{"empresa", 1}}).status, 200);
    const auto r =
        cliente.Post("/api/processes/TTesteDPLigacoesWeb/run", {{"params", nlohmann::json::object()}});
    ASSERT_EQ(r.status, 202) << r.corpo;
    const auto id = r.json.value("job", "");
    ASSERT_EQ(Aguardar(cliente, id, Terminou)["estado"], "concluido");
    struct Caso {
        std::string pedido;
        nlohmann::json pessoas;
        nlohmann::json destinos;
    };
    // Keys are the row's link values written as a JSON array, such as "[50001]". The first page
    // has each person once, although 50001 is the destination of two rows. The second shows row 1
    // alone. The third holds row 2, whose person is unknown, so that field has no entry while its
    // destination still has one.
    const Caso casos[] = {
        {"offset=0&limit=10",
         {{"[50001]", "Lote 0001"}, {"[50002]", "Lote 0002"}},
         {{"[50001]", "Lote 0001"}, {"[50002]", "Lote 0002"}, {"[50003]", "Lote 0003"}}},
        {"offset=1&limit=1", {{"[50002]", "Lote 0002"}}, {{"[50001]", "Lote 0001"}}},
        {"offset=2&limit=1", nullptr, {{"[50001]", "Lote 0001"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pedido);
        const auto pagina = cliente.Get("/api/jobs/" + id + "/results/cdsCodigos?" + c.pedido);
        ASSERT_EQ(pagina.status, 200) << pagina.corpo;
        // A missing key is read as an empty object and, further down, a missing field as null, so
        // that the cases can state "no descriptions" as nullptr.
        const auto descricoes = pagina.json.value("descricoes", nlohmann::json::object());
        EXPECT_FALSE(descricoes.contains("CODIGOEMPRESA")) << pagina.corpo;
        EXPECT_EQ(descricoes.value("CODIGOPESSOA", nlohmann::json()), c.pessoas) << pagina.corpo;
        EXPECT_EQ(descricoes.value("PESSOADESTINO", nlohmann::json()), c.destinos) << pagina.corpo;
        // Collects the fields marked as described, with the fields that make up their keys. It
        // must be the same on the three pages, the one where no person was found included: the
        // mark belongs to the field and not to the rows shown.
        std::map<std::string, nlohmann::json> ligacoes;
        for (const auto& campo : pagina.json["campos"])
            if (campo.value("comDescricao", false)) ligacoes[campo["nome"]] = campo["ligacao"];
        EXPECT_EQ(ligacoes, (std::map<std::string, nlohmann::json>{{"CODIGOPESSOA", {"CODIGOPESSOA"}},
                                                                   {"PESSOADESTINO", {"PESSOADESTINO"}}}));
    }
    // The code here is 50001, which the register describes, so both the descriptions and the marks
    // are absent because the result brings NOMEPESSOA itself.
    const auto comNome = cliente.Get("/api/jobs/" + id + "/results/cdsComNome?offset=0&limit=10");
    ASSERT_EQ(comNome.status, 200) << comNome.corpo;
    EXPECT_FALSE(comNome.json.contains("descricoes")) << comNome.corpo;
    for (const auto& campo : comNome.json["campos"])
        EXPECT_FALSE(campo.contains("comDescricao")) << campo.dump();
    std::string nomeEstab;
    {
        // The name is read from the database instead of being written in the test, so the
        // expectation follows whatever the test database holds for that establishment.
        auto con = servidor_.Banco().Conectar();
        nomeEstab =
            con->ExecuteQuery("SELECT NOMEESTAB FROM ESTAB WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1")
                ->Valor(0, 0)
                .AsString();
    }
    const auto estabs = cliente.Get("/api/jobs/" + id + "/results/cdsEstabs?offset=0&limit=10");
    ASSERT_EQ(estabs.status, 200) << estabs.corpo;
    EXPECT_EQ(estabs.json["descricoes"], (nlohmann::json{{"CODIGOESTAB", {{"[1]", nomeEstab}}}}))
        << estabs.corpo;
    // The key has the establishment alone, although the register is keyed by company too: the
    // company comes from the run and has no field in the row to point to.
    EXPECT_EQ(estabs.json["campos"][0]["ligacao"], nlohmann::json::array({"CODIGOESTAB"}));
}

TEST_F(ApiProcessosTest, ExportacaoSaiEmPartes) {
    auto cliente = servidor_.ClienteAdministrador();
    // 100 is the largest quantity the process takes. Answer 1 leaves the total row out, so row 100
    // ends the file.
    const auto id = Iniciar(cliente, {{"pQuantidade", "100"}});
    const auto numero = Aguardar(cliente, id, Perguntando)["pergunta"]["numero"];
    ASSERT_EQ(cliente.Post("/api/jobs/" + id + "/answer", {{"pergunta", numero}, {"resposta", 1}}).status,
              200);
    Aguardar(cliente, id, Terminou);
    const std::string exportar = "/api/jobs/" + id + "/results/cdsResultado/export?formato=";
    for (const char* formato : {"csv", "xlsx"}) {
        const auto r = cliente.Get(exportar + formato);
        ASSERT_EQ(r.status, 200) << formato << ": " << r.corpo;
        // A chunked answer has no length known beforehand, which is how the test sees that the
        // file is sent as it is made and not built whole first.
        const auto it = r.cabecalhos.find("Transfer-Encoding");
        ASSERT_NE(it, r.cabecalhos.end()) << formato;
        EXPECT_EQ(it->second, "chunked") << formato;
    }
    const auto csv = cliente.Get(exportar + "csv").corpo;
    // Row n has n times 10 plus 0.50 and a date n - 1 days after 2026-03-01: row 100 gives 1000,50
    // and, 99 days later, 08/06/2026.
    EXPECT_TRUE(csv.ends_with("\r\n100;Linha 100;1000,50;08/06/2026\r\n")) << csv;
    // A job that is gone gives no file, in one part or in many.
    ASSERT_EQ(cliente.Delete("/api/jobs/" + id).status, 200);
    EXPECT_EQ(cliente.Get(exportar + "csv").status, 404);
}

// Big enough for many parts: each part stops soon after 64 KiB, the parts put together are the whole file,
// and the dataset is asked for again on every part.
TEST(ExportacaoEmPartes, CsvEmPartesDoMesmoArquivo) {
    // Calls the part-by-part writer directly, with a dataset large enough to need several parts.
    TnClientDataSet ds;
    ds.AddField("CODIGO", TipoCampo::Integer);
    ds.AddField("DESCRICAO", TipoCampo::String, 100);
    ds.CreateDataSet();
    constexpr int kLinhas = 5'000;
    // Each line takes about 49 bytes, so 5000 of them pass 192 KiB, three times the size at which
    // a part stops. The ';' and the quotes in the text make the writer quote the cell.
    for (int i = 1; i <= kLinhas; ++i) {
        ds.Append();
        ds.FieldByName("CODIGO").SetValue(Variant(i));
        ds.FieldByName("DESCRICAO").SetValue(Variant(fmt::format("Linha {}; com \"aspas\" e acentuação", i)));
        ds.Post();
    }
    // Puts the cursor on row 11, neither the first nor the last, so that a writer that moved it
    // and did not put it back would be noticed.
    ds.First();
    ds.MoveBy(10);
    int pedidos = 0;
    bool sumiu = false;
    // The writer gets a way to ask for the dataset instead of the dataset, so one that is gone is
    // noticed at the next part. The counter shows how often it asks, and the flag makes it fail
    // when the test wants.
    const auto partes = ResultadoCSVEmPartes([&]() -> TnClientDataSet& {
        ++pedidos;
        if (sumiu) throw ENError("Resultado não encontrado");
        return ds;
    });
    std::string arquivo;
    std::vector<std::size_t> tamanhos;
    // Each call fills one part and says whether more are to come. The part of the call that
    // returns false still belongs to the file, so it is appended before the loop ends.
    for (bool mais = true; mais;) {
        std::string parte;
        mais = partes(parte);
        tamanhos.push_back(parte.size());
        arquivo += parte;
    }
    // Cutting into parts must not change a byte: no repeated header, no row lost or written twice
    // at a boundary.
    EXPECT_EQ(arquivo, ResultadoCSV(ds));
    EXPECT_GT(tamanhos.size(), 3U);
    // One request for each part, the last one included, and none when the writer was created.
    EXPECT_EQ(pedidos, static_cast<int>(tamanhos.size()));
    // A part ends after the row that passes 64 KiB, so it may be a little longer; 80 KiB leaves
    // room for that.
    for (const auto tamanho : tamanhos)
        EXPECT_LT(tamanho, 80U * 1024U);
    // The cell is quoted because of the ';', and the quotes inside it are doubled.
    EXPECT_TRUE(arquivo.ends_with("\r\n5000;\"Linha 5000; com \"\"aspas\"\" e acentuação\"\r\n"));
    // The cursor stays where the caller left it.
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 11);

    // A dataset gone between two parts ends the file with an error.
    const auto outras = ResultadoCSVEmPartes([&]() -> TnClientDataSet& {
        if (sumiu) throw ENError("Resultado não encontrado");
        return ds;
    });
    std::string parte;
    EXPECT_TRUE(outras(parte));
    // Both lambdas hold this flag by reference, so changing it here reaches the writer already in
    // use, between its first and second parts.
    sumiu = true;
    parte.clear();
    EXPECT_THROW(outras(parte), ENError);
}

// Every CSV the system writes (a process result, a grid export, the command line's listing) writes a text
// a spreadsheet would run as a formula with an apostrophe before it, and keeps numbers, negative ones too,
// as numbers.
TEST(ExportacaoCsvSemFormulas, TextoDeFormulaViraTextoENumeroContinuaNumero) {
    TnClientDataSet ds;
    ds.AddField("DESCRICAO", TipoCampo::String, 100);
    ds.AddField("VALOR", TipoCampo::FMTBcd, 15, 2);
    ds.CreateDataSet();
    // Texts starting with =, +, -, @, a tab or a carriage return get the apostrophe. "-15" is a
    // plain number and keeps its form, and an '=' further on does no harm. With the carriage
    // return the cell is also quoted, and the apostrophe stays inside the quotes. In the numeric
    // column a leading '-' is left alone: -1250.35 becomes -1250,35.
    const struct {
        std::string descricao;
        std::string celula;
        Decimal valor;
        std::string celulaValor;
    } casos[] = {
        {"=1+1", "'=1+1", Decimal::Parse("-1250.35"), "-1250,35"},
        {"+55 11 9999", "'+55 11 9999", Decimal(300), "300,00"},
        {"-2+3", "'-2+3", Decimal::Parse("-0.5"), "-0,50"},
        {"@SOMA(A1)", "'@SOMA(A1)", Decimal(0), "0,00"},
        {"\tcmd", "'\tcmd", Decimal(1), "1,00"},
        {"\rcmd", "\"'\rcmd\"", Decimal(1), "1,00"},
        {"-15", "-15", Decimal(1), "1,00"},
        {"Caixa = bancos", "Caixa = bancos", Decimal(1), "1,00"},
    };
    for (const auto& c : casos) {
        ds.Append();
        ds.FieldByName("DESCRICAO").SetValue(Variant(c.descricao));
        ds.FieldByName("VALOR").SetValue(Variant(c.valor));
        ds.Post();
    }
    // A small reader for these files alone: lines end at CR LF, so the lone carriage return in a
    // cell does not split its line. Cutting at the last separator is enough for two columns,
    // because the amount on the right has none.
    const auto linhasDe = [](const std::string& arquivo, char separador) {
        std::vector<std::vector<std::string>> linhas;
        for (std::size_t inicio = 0, fim; (fim = arquivo.find("\r\n", inicio)) != std::string::npos;
             inicio = fim + 2) {
            auto& celulas = linhas.emplace_back();
            const auto linha = arquivo.substr(inicio, fim - inicio);
            // The quoted carriage return is the only cell with a line break in it.
            const auto sep = linha.rfind(separador);
            celulas.push_back(linha.substr(0, sep));
            celulas.push_back(linha.substr(sep + 1));
        }
        return linhas;
    };
    ExportacaoGrade grade(ExportacaoGrade::Formato::Csv, {});
    grade.Acrescentar(ds);
    // The three writers are separate functions, and each has to apply the same rule. The separator
    // is ';' in all, so one reader serves.
    const std::pair<std::string, std::vector<std::vector<std::string>>> arquivos[] = {
        {"resultado", linhasDe(ResultadoCSV(ds), ';')},
        {"grade", linhasDe(grade.Concluir(), ';')},
        {"texto", linhasDe(TextoTXT(ds, ';', true), ';')},
    };
    for (const auto& [nome, linhas] : arquivos) {
        SCOPED_TRACE(nome);
        // One line more than the cases, for the header. It is fatal because the loop below indexes
        // the lines by case.
        ASSERT_EQ(linhas.size(), std::size(casos) + 1);
        for (std::size_t i = 0; i < std::size(casos); ++i) {
            auto celula = linhas[i + 1][0];
            if (celula.starts_with("\xEF\xBB\xBF")) celula.erase(0, 3);
            EXPECT_EQ(celula, casos[i].celula) << casos[i].descricao;
            EXPECT_EQ(linhas[i + 1][1], casos[i].celulaValor) << casos[i].descricao;
        }
    }
}

TEST(NomeArquivoExportacao, TituloViraNomeSeguro) {
    // Letters lose their accents and go to lower case, and each run of other characters becomes a
    // single hyphen, with none left at the ends: " - " in "Diário - Março/2026" gives one. Path
    // separators, quotes and line breaks therefore do not reach the file name or the header that
    // carries it. When nothing usable is left the name is "resultado".
    const std::pair<std::string_view, std::string_view> casos[] = {
        {"Saldos Contábeis 2026", "saldos-contabeis-2026"},
        {"Diário - Março/2026", "diario-marco-2026"},
        {"  Razão  Analítico  ", "razao-analitico"},
        {"AÇÃO ÚNICA Ñ ÿ", "acao-unica-n-y"},
        {"../../etc/passwd", "etc-passwd"},
        {"a\"b\r\nContent-Type: x", "a-b-content-type-x"},
        {"", "resultado"},
        {"—※", "resultado"},
    };
    for (const auto& [titulo, esperado] : casos)
        EXPECT_EQ(NomeArquivoExportacao(titulo), esperado) << titulo;
}

// Separates a value of the wrong JSON type, 400 with its name in the message, from one of the
// right type that is not acceptable, which is 422 elsewhere in these tests.
TEST_F(ApiProcessosTest, ValoresDeTipoErradoDao400ComONome) {
    auto cliente = servidor_.ClienteAdministrador();
    const std::string processo = kProcesso;
    struct Caso {
        std::string metodo, caminho;
        nlohmann::json corpo;
        std::string nome;
    };
    // An item's value must be text: a number, null, a list, an object and a boolean are each
    // refused. "params" itself must be an object, so neither a text nor a list will do.
    const Caso casos[] = {
        {"PUT", "/params", {{"pQuantidade", 4}}, "pQuantidade"},
        {"PUT", "/params", {{"pQuantidade", nullptr}}, "pQuantidade"},
        {"PUT", "/params", {{"pQuantidade", {"4"}}}, "pQuantidade"},
        {"PUT", "/params", {{"pDescricao", {{"texto", "x"}}}}, "pDescricao"},
        {"POST", "/run", {{"params", "pQuantidade=4"}}, "params"},
        {"POST", "/run", {{"params", {4}}}, "params"},
        {"POST", "/run", {{"params", {{"pQuantidade", true}}}}, "pQuantidade"},
    };
    for (const auto& c : casos) {
        const auto r = cliente.Enviar(c.metodo, processo + c.caminho, c.corpo.dump());
        EXPECT_EQ(r.status, 400) << c.caminho << " " << c.corpo << ": " << r.corpo;
        EXPECT_NE(r.json.value("message", "").find(c.nome), std::string::npos) << c.corpo << ": " << r.corpo;
    }

    const auto id = Iniciar(cliente, {{"pQuantidade", "2"}});
    const auto numero = Aguardar(cliente, id, Perguntando)["pergunta"]["numero"];
    // The largest unsigned 64-bit number. It does not fit a signed one, where a careless
    // conversion would turn it into -1. It is parsed from text so that the JSON holds it as an
    // unsigned integer.
    const auto grande = nlohmann::json::parse("18446744073709551615");
    // The question's number sent as text, as a fraction, too large or missing, and then the answer
    // as an object, a list, a boolean or too large. The last one, 4294967296, is 2 to the 32nd:
    // cut to 32 bits it would be 0 and would answer "Sim".
    const Caso respostas[] = {
        {"POST", "/answer", {{"pergunta", numero.dump()}, {"resposta", 0}}, "pergunta"},
        {"POST", "/answer", {{"pergunta", 1.5}, {"resposta", 0}}, "pergunta"},
        {"POST", "/answer", {{"pergunta", grande}, {"resposta", 0}}, "pergunta"},
        {"POST", "/answer", {{"resposta", 0}}, "pergunta"},
        {"POST", "/answer", {{"pergunta", numero}, {"resposta", {{"botao", 0}}}}, "resposta"},
        {"POST", "/answer", {{"pergunta", numero}, {"resposta", {0}}}, "resposta"},
        {"POST", "/answer", {{"pergunta", numero}, {"resposta", true}}, "resposta"},
        {"POST", "/answer", {{"pergunta", numero}, {"resposta", 4294967296}}, "resposta"},
    };
    for (const auto& c : respostas) {
        const auto r = cliente.Enviar(c.metodo, "/api/jobs/" + id + c.caminho, c.corpo.dump());
        EXPECT_EQ(r.status, 400) << c.corpo << ": " << r.corpo;
        EXPECT_NE(r.json.value("message", "").find(c.nome), std::string::npos) << c.corpo << ": " << r.corpo;
    }
    // None of them answered the question.
    EXPECT_EQ(cliente.Get("/api/jobs/" + id).json["estado"], "aguardandoResposta");
    // The question is still open after all the refusals, and an ordinary answer ends the job.
    ASSERT_EQ(cliente.Post("/api/jobs/" + id + "/answer", {{"pergunta", numero}, {"resposta", 1}}).status,
              200);
    EXPECT_EQ(Aguardar(cliente, id, Terminou)["estado"], "concluido");
}

TEST_F(ApiProcessosTest, CancelarJobQueEsperaResposta) {
    auto cliente = servidor_.ClienteAdministrador();
    const auto id = Iniciar(cliente, {{"pQuantidade", "3"}});
    // Waits for the question first, so that the cancel reaches a job that is blocked on the user
    // and not one that is still working.
    Aguardar(cliente, id, Perguntando);
    // A running job cannot be forgotten.
    EXPECT_EQ(cliente.Delete("/api/jobs/" + id).status, 409);
    // The waiting job has to be woken by the cancel: no answer is ever sent in this test.
    ASSERT_EQ(cliente.Post("/api/jobs/" + id + "/cancel").status, 200);
    const auto resumo = Aguardar(cliente, id, Terminou);
    EXPECT_EQ(resumo["estado"], "cancelado");
    // The question goes away with the cancel, so a client does not keep showing a dialog nobody
    // can answer. After that the job has ended and can be removed.
    EXPECT_TRUE(resumo["pergunta"].is_null());
    EXPECT_EQ(cliente.Delete("/api/jobs/" + id).status, 200);
}

TEST_F(ApiProcessosTest, JobDeOutraSessaoNaoExisteEFimDaSessaoEncerraJobs) {
    // Two logins of the same administrator: what keeps the jobs apart is the session, not the user
    // or the user's rights.
    auto dono = servidor_.ClienteAdministrador();
    auto outro = servidor_.ClienteAdministrador();
    const auto id = Iniciar(dono, {{"pQuantidade", "1"}});
    const auto numero = Aguardar(dono, id, Perguntando)["pergunta"]["numero"];
    // Each route gives 404, as for an id that never existed, so the other session does not even
    // learn that there is such a job.
    EXPECT_EQ(outro.Get("/api/jobs/" + id).status, 404);
    EXPECT_EQ(outro.Post("/api/jobs/" + id + "/answer", {{"pergunta", numero}, {"resposta", 0}}).status, 404);
    EXPECT_EQ(outro.Post("/api/jobs/" + id + "/cancel").status, 404);
    EXPECT_EQ(outro.Delete("/api/jobs/" + id).status, 404);
    EXPECT_EQ(outro.Get("/api/jobs/" + id + "/results/cdsResultado").status, 404);
    // The other session's answer and cancel had no effect: the owner's job is still waiting for
    // its question.
    EXPECT_EQ(dono.Get("/api/jobs/" + id).json["estado"], "aguardandoResposta");

    // Logging out with the job waiting cancels and joins it.
    EXPECT_EQ(dono.Post("/api/logout").status, 200);
    // Of the two sessions only outro's is left, and the next call shows it still works.
    EXPECT_EQ(servidor_.Servidor().SessoesAtivas(), 1u);
    EXPECT_EQ(outro.Get("/api/session").status, 200);
}

// The session's files folder that cannot be made is named inside the data folder, never by the server's
// folders.
TEST_F(ApiProcessosTest, PastaDeArquivosQueNaoPodeSerCriadaNomeadaNaPastaDados) {
    // A plain file takes the name of the store's folder, so creating the folder for this session
    // fails at the upload.
    GravarConteudoEmArquivo(dados_.Caminho() / "web-arquivos", "um arquivo no lugar da pasta");
    auto cliente = servidor_.ClienteAdministrador();
    const auto r = Enviar(cliente, "entrada.txt", "x");
    EXPECT_GE(r.status, 400) << r.corpo;
    // rfind with position 0 matches only at the start, so the message has to begin with the path
    // relative to the data folder.
    EXPECT_EQ(r.json.value("message", "").rfind("Não foi possível criar a pasta web-arquivos/", 0), 0u)
        << r.corpo;
    // The whole body is searched, not just the message, for the real path of the temporary folder.
    EXPECT_EQ(r.corpo.find(dados_.Caminho().string()), std::string::npos) << r.corpo;
}

TEST_F(ApiProcessosTest, ArquivoEnviadoComoParametroEArquivoDoJob) {
    auto cliente = servidor_.ClienteAdministrador();
    const std::string conteudo = "conteúdo de entrada\n";
    // The header carries the name percent-encoded, and the server gives it back decoded, with its
    // space and accent.
    const auto enviado = Enviar(cliente, "entrada%20%C3%A1.txt", conteudo);
    ASSERT_EQ(enviado.status, 201) << enviado.corpo;
    const auto idArquivo = enviado.json["id"].get<std::string>();
    EXPECT_EQ(idArquivo.size(), 32u);
    EXPECT_EQ(enviado.json["nome"], "entrada á.txt");
    // The size is in bytes: the accented letter of the content counts as two.
    EXPECT_EQ(enviado.json["tamanho"], conteudo.size());
    // No '/' may be left in the stored name, so it cannot lead to another folder.
    EXPECT_EQ(Enviar(cliente, "../../x", "y").json["nome"].get<std::string>().find('/'), std::string::npos);
    const auto baixado = cliente.Get("/api/files/" + idArquivo);
    ASSERT_EQ(baixado.status, 200);
    EXPECT_EQ(baixado.corpo, conteudo);

    // A file parameter takes the id from the upload, not a path; paths and unknown ids are refused
    // in ValoresRegrasEValidacao.
    const auto id = Iniciar(cliente, {{"pQuantidade", "1"}, {"pArquivo", idArquivo}});
    const auto numero = Aguardar(cliente, id, Perguntando)["pergunta"]["numero"];
    ASSERT_EQ(cliente.Post("/api/jobs/" + id + "/answer", {{"pergunta", numero}, {"resposta", 1}}).status,
              200);
    const auto resumo = Aguardar(cliente, id, Terminou);
    ASSERT_EQ(resumo["arquivos"].size(), 1u) << resumo.dump();
    EXPECT_EQ(resumo["arquivos"][0]["nome"], "resumo.txt");
    // A file made by the job is listed in its summary with an id of its own and is fetched through
    // the same route as the uploaded ones.
    const auto doJob = cliente.Get("/api/files/" + resumo["arquivos"][0]["id"].get<std::string>());
    ASSERT_EQ(doJob.status, 200);
    // The process writes its row count and then the content of its input, so this equality shows
    // that the uploaded bytes reached the run.
    EXPECT_EQ(doJob.corpo, "linhas=1\n" + conteudo);

    auto outro = servidor_.ClienteAdministrador();
    // The first path is a real file, asked for by another session; the other two are asked for by
    // the owner: an encoded path and a well-formed id that was never given out. All three get the
    // same 404.
    for (const auto& caminho : {"/api/files/" + idArquivo, std::string("/api/files/..%2F..%2Fetc%2Fpasswd"),
                                std::string("/api/files/0123456789abcdef0123456789abcdef")}) {
        const auto r = (caminho.ends_with(idArquivo) ? outro : cliente).Get(caminho);
        EXPECT_EQ(r.status, 404) << caminho;
    }

    // The stored copy keeps the user's name in a folder of its id, so that a reader that tells a file's kind
    // by its extension (a bank statement's ".ofx") and a message naming the file see the user's; a name too
    // long for a file system keeps only its plain extension.
    const std::string longo(230, 'n');
    struct Caso {
        std::string nome;
        std::string guardado;
        bool doId; // the id, then `guardado`
    };
    // The name is decoded before it is stored: "%20" becomes a space, and the "../" of
    // "..%2Fnota.xml" becomes "_". For the long names the id stands in for the name, followed by
    // ".xml"; an extension as long as ".extensaolonga" is dropped, leaving the id alone.
    for (const auto& c : std::vector<Caso>{{"extrato.OFX", "extrato.OFX", false},
                                           {"sem-extensao", "sem-extensao", false},
                                           {"a.t%20x", "a.t x", false},
                                           {"..%2Fnota.xml", "_nota.xml", false},
                                           {longo + ".xml", ".xml", true},
                                           {longo + ".extensaolonga", "", true}}) {
        const auto idGuardado = Enviar(cliente, c.nome, "z").json["id"].get<std::string>();
        const auto guardado = c.doId ? idGuardado + c.guardado : c.guardado;
        bool achado = false;
        // Searches the whole store because the levels above the file's own folder are not the
        // point here. What is checked is that the folder right above the file has the id's name
        // and the file the expected one.
        for (const auto& e : std::filesystem::recursive_directory_iterator(dados_.Caminho() / "web-arquivos"))
            achado = achado ||
                     (e.path().parent_path().filename() == idGuardado && e.path().filename() == guardado);
        EXPECT_TRUE(achado) << c.nome;
    }

    // The session's files go with it.
    EXPECT_EQ(cliente.Post("/api/logout").status, 200);
    // The folder itself stays, but nothing in it does. The other session uploaded nothing, so its
    // being open does not matter here.
    EXPECT_TRUE(std::filesystem::is_empty(dados_.Caminho() / "web-arquivos"));
}

TEST_F(ApiProcessosTest, PainelVemComASelecaoNosItensVazios) {
    auto cliente = servidor_.ClienteAdministrador();
    const auto selecao =
        cliente.Put("/api/selection", {{"empresa", 2}, {"inicio", "2026-03-01"}, {"fim", "2026-03-31"}});
    ASSERT_EQ(selecao.status, 200) << selecao.corpo;
    // The establishment was not sent: the server chose one for company 2. The test takes whatever
    // it chose and expects that in the panel, after making sure it is a number.
    const auto estab = selecao.json["selecao"]["estab"];
    ASSERT_TRUE(estab.is_number_integer()) << selecao.corpo;

    // Turns the panel into a map from alias to value, so the whole of it is compared at once: an
    // item filled that should be empty fails the test as well as the opposite.
    const auto valores = [&](const RespostaWebTeste& r) {
        std::map<std::string, std::string> v;
        for (const auto& item : r.json["itens"])
            v[item["alias"].get<std::string>()] = item["valor"].get<std::string>();
        return v;
    };
    auto r = cliente.Get(kProcessoSelecao);
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(valores(r),
              (std::map<std::string, std::string>{{"pCodigoEmpresa", "2"},
                                                  {"pCodigoEstab", std::to_string(estab.get<int>())},
                                                  {"pDataInicial", "01/03/2026"},
                                                  {"pDataFinal", "31/03/2026"},
                                                  {"pDataBase", ""},
                                                  {"pDataIni", "01/03/2026"},
                                                  {"pDataFim", "31/03/2026"},
                                                  {"pDataInicio", "01/03/2026"},
                                                  {"pDescricao", ""},
                                                  {"pObservacao", ""}}));

    // What the user typed stays; an item emptied takes the selection again when the panel is read.
    ASSERT_EQ(
        cliente.Put(std::string(kProcessoSelecao) + "/params", {{"pCodigoEmpresa", "1"}, {"pDataFinal", ""}})
            .status,
        200);
    // The end of the period changes after the item was emptied, so the 30/04/2026 found below can
    // only have been filled in when the panel was read. The company typed as 1 stays, although the
    // selection says 2.
    ASSERT_EQ(cliente.Put("/api/selection", {{"fim", "2026-04-30"}}).status, 200);
    r = cliente.Get("/api/processes?acao=actTTesteDPSelecaoWeb");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(valores(r)["pCodigoEmpresa"], "1");
    EXPECT_EQ(valores(r)["pDataFinal"], "30/04/2026");
}

TEST_F(ApiProcessosTest, RequeridosVaziosRecusamNomeandoCadaUm) {
    auto cliente = servidor_.ClienteAdministrador();
    ASSERT_EQ(cliente.Get(kProcessoSelecao).status, 200);
    struct Caso {
        nlohmann::json params;
        std::vector<std::pair<std::string, std::string>> recusados; // alias, message
    };
    // The values of a case stay in the panel for the next: the third sends no initial date and
    // relies on the 01/01/2026 of the second. A description of a single space counts as empty.
    // Captions in the messages come from the item or, for the company, from its dictionary entry.
    const Caso casos[] = {
        {{{"pCodigoEmpresa", ""}, {"pDataInicial", ""}, {"pDescricao", ""}},
         {{"pCodigoEmpresa", "Informe Empresa"},
          {"pDataInicial", "Informe Data Inicial"},
          {"pDescricao", "Informe Descrição"}}},
        {{{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2026"}, {"pDescricao", " "}},
         {{"pDescricao", "Informe Descrição"}}},
        {{{"pCodigoEmpresa", ""}, {"pDescricao", "Teste"}}, {{"pCodigoEmpresa", "Informe Empresa"}}},
    };
    for (const auto& c : casos) {
        // The order counts: "/validate" is sent without values and checks those that the refused
        // run has just left in the panel, so it must give the same refusals.
        for (const auto* rota : {"/run", "/validate"}) {
            // Compared as a string_view because comparing the pointers would not compare the
            // texts.
            const auto r = rota == std::string_view("/run")
                               ? cliente.Post(std::string(kProcessoSelecao) + rota, {{"params", c.params}})
                               : cliente.Post(std::string(kProcessoSelecao) + rota);
            ASSERT_EQ(r.status, 422) << rota << " " << c.params.dump() << ": " << r.corpo;
            // "param" and "message" describe the first refused item, for a client that shows only
            // one; "params" lists them all in the panel's order.
            EXPECT_EQ(r.json["param"], c.recusados.front().first) << r.corpo;
            EXPECT_EQ(r.json["message"], c.recusados.front().second) << r.corpo;
            std::vector<std::pair<std::string, std::string>> recusados;
            for (const auto& p : r.json["params"])
                recusados.emplace_back(p["param"].get<std::string>(), p["message"].get<std::string>());
            EXPECT_EQ(recusados, c.recusados) << rota << " " << c.params.dump();
        }
    }
    // Filled in, the run starts.
    const auto r = cliente.Post(
        std::string(kProcessoSelecao) + "/run",
        {{"params", {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2026"}, {"pDescricao", "x"}}}});
    EXPECT_EQ(r.status, 202) << r.corpo;
}

TEST_F(ApiProcessosTest, SemDireitoDaClasseRecusa) {
    {
        auto con = servidor_.Banco().Conectar();
        // Made straight in the database with access to company 1, so that the login works and the
        // refusals below are about the right to the process.
        const auto usuario =
            CriarUsuario(*con, {.login = "processosemdireito", .senha = "segredo-1", .empresas = {1}});
        // Any grant switches rights control on; this user gets another right only.
        ExecutarSQL(*con, "INSERT INTO USUARIODIREITO (CODIGOUSUARIO, NOMEDIREITO) VALUES (:pU, :pD)",
                    {Variant(usuario.codigo), Variant("actOutraCoisa")});
    }
    ClienteWeb cliente(servidor_.Porta());
    ASSERT_EQ(cliente.Login("processosemdireito", "segredo-1").status, 200);
    // The panel by class and by action, the change of values and the run each check the right by
    // themselves. The answer is 403 because the process exists; an unknown one gives 404.
    EXPECT_EQ(cliente.Get(kProcesso).status, 403);
    EXPECT_EQ(cliente.Get("/api/processes?acao=actTTesteDPProcessoWeb").status, 403);
    EXPECT_EQ(cliente.Put(std::string(kProcesso) + "/params", {{"pQuantidade", "2"}}).status, 403);
    EXPECT_EQ(cliente.Post(std::string(kProcesso) + "/run").status, 403);
}

// A statement's documents come as PDF and laid-out XLSX: all companies from the result, one from "Cds" +
// code.
TEST_F(ApiProcessosTest, ExportacaoDoDocumentoEmPdfEXlsx) {
    auto cliente = servidor_.ClienteAdministrador();
    const auto r =
        cliente.Post("/api/processes/TTesteDPDocumentoWeb/run", {{"params", nlohmann::json::object()}});
    ASSERT_EQ(r.status, 202) << r.corpo;
    const auto id = r.json.value("job", "");
    Aguardar(cliente, id, Terminou);
    // The component is either the result, for all companies, or "Cds" and a company's code. The
    // title gives the "dre-2026" of the file's name.
    const auto exportar = [&](const std::string& componente, const std::string& formato) {
        return cliente.Get("/api/jobs/" + id + "/results/" + componente + "/export?formato=" + formato +
                           "&titulo=DRE%202026");
    };
    teste::PastaTemporaria pasta;
    const auto todos = exportar("cdsDoc", "pdf");
    ASSERT_EQ(todos.status, 200) << todos.corpo;
    EXPECT_TRUE(todos.corpo.starts_with("%PDF"));
    EXPECT_NE(todos.cabecalhos.find("Content-Disposition")->second.find("dre-2026.pdf"), std::string::npos);
    const auto paginas = teste::PaginasPDF(pasta.Criar("todos.pdf", todos.corpo));
    // One page for each company. It is fatal, as the second page is read next.
    ASSERT_EQ(paginas.size(), 2U);
    EXPECT_NE(paginas[1].find("Empresa Documento 2"), std::string::npos) << paginas[1];
    // Company 2 has -1500 times 2, shown the way statements write negatives: in parentheses, with
    // pt-BR separators.
    EXPECT_NE(paginas[1].find("(3.000,00)"), std::string::npos) << paginas[1];

    const auto segunda = exportar("Cds2", "pdf");
    ASSERT_EQ(segunda.status, 200) << segunda.corpo;
    const auto paginasSegunda = teste::PaginasPDF(pasta.Criar("segunda.pdf", segunda.corpo));
    // A single page, with company 2 in it, shows that the other document was left out and not just
    // put after it.
    ASSERT_EQ(paginasSegunda.size(), 1U);
    EXPECT_NE(paginasSegunda[0].find("Empresa Documento 2"), std::string::npos);

    const auto xlsx = exportar("Cds1", "xlsx");
    ASSERT_EQ(xlsx.status, 200) << xlsx.corpo;
    const auto celulas = teste::CelulasXLSX(pasta.Criar("primeira.xlsx", xlsx.corpo));
    EXPECT_EQ(celulas.at("A1"), "Empresa Documento 1");
    // In the sheet the amount is a plain number with its sign, without the parentheses and
    // separators of the PDF.
    EXPECT_EQ(celulas.at("D5"), "-1500");

    // Company 9 has no document and is as unknown as a result that does not exist, 404. A format
    // the export does not have is 400.
    EXPECT_EQ(exportar("Cds9", "pdf").status, 404);
    EXPECT_EQ(exportar("cdsNaoExiste", "pdf").status, 404);
    EXPECT_EQ(exportar("cdsDoc", "doc").status, 400);
}

// A run's status call that waits for the run's end or question (GET /api/jobs/{id}?aguardar=ms): it answers
// as soon as the run asks or ends, not at its progress; it leaves the session's other calls free meanwhile;
// past the session's places it answers at once; and it never waits past the server's bound.
using namespace std::chrono_literals;

const DeclaracaoProcesso& DeclaracaoAteCancelarWeb() {
    // No items and no question: nothing but a cancel makes a job of this process change state,
    // which is what the waiting calls need.
    static const DeclaracaoProcesso declaracao{
        .caption = "Processo até Cancelar",
        .menus = {{.categoria = "99 Testes", .caption = "Processo até Cancelar"}},
    };
    return declaracao;
}

// Reports progress until it is cancelled.
class TTesteDPAteCancelarWeb : public TnDMPowerParam {
public:
    explicit TTesteDPAteCancelarWeb(Sessao& sessao) : TnDMPowerParam(sessao, DeclaracaoAteCancelarWeb()) {}

protected:
    void ExecutarProcesso() override {
        // At 2 ms or more a step, a million steps take over half an hour, so the progress does not
        // reach its end during a test.
        Progresso().Iniciar(1000000, "Trabalhando");
        for (;;) {
            // The only way out of the loop: after a cancel this call must leave the method, which
            // the tests see as the state "cancelado".
            VerificarCancelamento();
            Progresso().Avancar();
            std::this_thread::sleep_for(2ms);
        }
    }
};

const RegistrarClasse<TTesteDPAteCancelarWeb> regAteCancelarWeb{
    "TTesteDPAteCancelarWeb", "TnDMPowerParam",
    AcoesDoProcesso(DeclaracaoAteCancelarWeb(), "TTesteDPAteCancelarWeb")};

// Does for any class what the fixture's Iniciar does for the main process. The tests below make
// servers with their own options, so they do not use the fixture.
std::string IniciarClasse(ClienteWeb& cliente, const std::string& classe, const nlohmann::json& params) {
    const auto r = cliente.Post("/api/processes/" + classe + "/run", {{"params", params}});
    EXPECT_EQ(r.status, 202) << r.corpo;
    return r.json.value("job", "");
}

// The client is taken by value, so each thread has its own copy with the same session's cookie.
// The async policy is needed: a deferred task would not start until get() and would never show as
// ready. The lambda is mutable because it calls Get on its copy.
std::future<RespostaWebTeste> PedirAguardando(ClienteWeb cliente, const std::string& id, int ms) {
    return std::async(std::launch::async, [cliente, id, ms]() mutable {
        return cliente.Get(fmt::format("/api/jobs/{}?aguardar={}", id, ms));
    });
}

// A run going on: under load its thread may not have started it yet.
bool EmCurso(const nlohmann::json& estado) {
    return estado == "executando" || estado == "aguardando";
}

// Asks without waiting. The future must still be valid, that is, its result not yet taken with
// get().
bool Pronta(const std::future<RespostaWebTeste>& f) {
    return f.wait_for(0s) == std::future_status::ready;
}

// Sets the two limits these tests vary: the longest time a call may wait on a job, and how many
// calls of a session may wait at once.
OpcoesServidorWeb ComEspera(std::chrono::milliseconds maxima, int porSessao) {
    OpcoesServidorWeb opcoes;
    opcoes.esperaMaximaJob = maxima;
    opcoes.esperasJobPorSessao = porSessao;
    return opcoes;
}

TEST(ApiJobsEsperaTest, RespondeNaPerguntaENoFim) {
    PastaDadosTeste dados;
    // A bound far beyond any run here: only the question and the end can answer these calls.
    ServidorWebTeste servidor(ComEspera(10min, 4));
    auto cliente = servidor.ClienteAdministrador();
    const auto id = IniciarClasse(cliente, "TTesteDPProcessoWeb", {{"pQuantidade", "3"}});
    // 600000 ms is the full ten minutes the server allows here. The run's progress does not end
    // the wait, so the first answer is already the question.
    const auto pergunta = cliente.Get("/api/jobs/" + id + "?aguardar=600000");
    ASSERT_EQ(pergunta.status, 200) << pergunta.corpo;
    EXPECT_EQ(pergunta.json["estado"], "aguardandoResposta");
    const auto numero = pergunta.json["pergunta"]["numero"].get<std::int64_t>();
    // The progress that led to the question came with it.
    bool comProgresso = false;
    for (const auto& e : pergunta.json["eventos"])
        comProgresso = comProgresso || e["tipo"] == "progresso";
    EXPECT_TRUE(comProgresso) << pergunta.corpo;

    ASSERT_EQ(cliente.Post("/api/jobs/" + id + "/answer", {{"pergunta", numero}, {"resposta", 0}}).status,
              200);
    // Asks for the events after the question, and waits again: this time what answers the call is
    // the end of the run.
    const auto fim = cliente.Get(fmt::format("/api/jobs/{}?apos={}&aguardar=600000", id, numero));
    ASSERT_EQ(fim.status, 200) << fim.corpo;
    EXPECT_EQ(fim.json["estado"], "concluido");
    EXPECT_TRUE(fim.json.contains("resultadosPublicados")) << "the summary of an ended job";
    // Three rows and the total row that answer 0 added.
    EXPECT_EQ(cliente.Get("/api/jobs/" + id + "/results/cdsResultado?limit=10").json["total"], 4);
    // An ended job answers at once.
    EXPECT_EQ(cliente.Get("/api/jobs/" + id + "?aguardar=600000").json["estado"], "concluido");

    // A negative wait and one that is not a number are refused instead of being taken as no wait.
    for (const char* errado : {"-1", "muito"})
        EXPECT_EQ(cliente.Get(fmt::format("/api/jobs/{}?aguardar={}", id, errado)).status, 400) << errado;
}

TEST(ApiJobsEsperaTest, EsperaDeixaASessaoLivreEComLugaresContados) {
    PastaDadosTeste dados;
    // Two places for three calls, with a bound too long to interfere: the one call that comes back
    // early can only be the one that found no place.
    ServidorWebTeste servidor(ComEspera(10min, 2));
    auto cliente = servidor.ClienteAdministrador();
    const auto id = IniciarClasse(cliente, "TTesteDPAteCancelarWeb", nlohmann::json::object());

    // Three calls wait on a run that never ends by itself: the session has two places, so one of them is
    // answered while the run goes on, and the two others wait.
    std::vector<std::future<RespostaWebTeste>> chamadas;
    for (int i = 0; i < 3; ++i)
        chamadas.push_back(PedirAguardando(cliente, id, 600000));
    const auto inicio = std::chrono::steady_clock::now();
    auto respondidas = [&] { return std::count_if(chamadas.begin(), chamadas.end(), Pronta); };
    // Waits for the first answer for up to two minutes, so a slow machine does not fail the test
    // and a server that keeps all three calls does not hang it here.
    while (respondidas() == 0 && std::chrono::steady_clock::now() - inicio < 2min)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(respondidas(), 1);
    // Taking the result with get() leaves that future invalid, which is how the later loop knows
    // to skip it. Pronta could not be asked about it again.
    for (auto& c : chamadas)
        if (Pronta(c)) {
            const auto r = c.get();
            EXPECT_EQ(r.status, 200) << r.corpo;
            EXPECT_TRUE(EmCurso(r.json["estado"])) << r.corpo;
        }

    // The session's other calls go on while two of its calls wait: its screens and this run's cancel.
    EXPECT_EQ(cliente.Get("/api/session").status, 200);
    // The same job read without "aguardar" answers at once and needs no place, even while both are
    // taken.
    EXPECT_TRUE(EmCurso(cliente.Get("/api/jobs/" + id).json["estado"]));
    ASSERT_EQ(cliente.Post("/api/jobs/" + id + "/cancel").status, 200);
    // The cancel wakes the two calls still waiting, and both bring the final state, well before
    // their ten minutes.
    for (auto& c : chamadas) {
        if (!c.valid()) continue;
        const auto r = c.get();
        EXPECT_EQ(r.status, 200) << r.corpo;
        EXPECT_EQ(r.json["estado"], "cancelado");
    }
    // Their places are given back.
    const auto seguinte = IniciarClasse(cliente, "TTesteDPProcessoWeb", {{"pQuantidade", "1"}});
    // If the places were still taken, this call would be answered at once, possibly before the
    // question; waiting until the question shows that it got one.
    EXPECT_EQ(cliente.Get("/api/jobs/" + seguinte + "?aguardar=600000").json["estado"], "aguardandoResposta");
}

TEST(ApiJobsEsperaTest, NaoEsperaAlemDoLimiteDoServidor) {
    PastaDadosTeste dados;
    // The server's 20 ms wins over the ten minutes the call asks for.
    ServidorWebTeste servidor(ComEspera(20ms, 4));
    auto cliente = servidor.ClienteAdministrador();
    const auto id = IniciarClasse(cliente, "TTesteDPAteCancelarWeb", nlohmann::json::object());
    // The run never ends by itself: the call comes back, the run still going.
    EXPECT_TRUE(EmCurso(cliente.Get("/api/jobs/" + id + "?aguardar=600000").json["estado"]));
    // This run does not end by itself, so it is cancelled here instead of being left going when
    // the server is taken down.
    ASSERT_EQ(cliente.Post("/api/jobs/" + id + "/cancel").status, 200);
}

} // namespace
} // namespace fw::web
