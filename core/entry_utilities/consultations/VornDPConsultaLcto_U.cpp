/*
 * Lists the journal entries of one company that match the user's parameters, and lets a row be
 * opened, used as the base of a new entry, or printed with the rest. ValidarDado must run before
 * ExecutarProcesso, because it sets the company, establishment and currency fields the readers
 * use. ExecutarProcesso collects the parameters in an Execucao, and the readers append rows to it
 * from the entries table and, in the functional-currency case, from the closing table. The rows
 * reach the in-memory result together once reading ends. The row actions then work on that result,
 * so it can change without the query running again.
 */
#include "core/entry_utilities/consultations/VornDPConsultaLcto_U.h"

#include "core/entry_utilities/AbrirLctoCtb.h"

#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/accounting/FiltrosConta.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/ControleCotacao.h"
#include "framework/siblings/DefinicaoColunas.h"
#include "framework/siblings/TnApelidoEstab.h"
#include "framework/web/ShowReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

// The same name registers the class and its actions at the end of the file, so the two cannot
// drift apart.
constexpr const char* kClasseDPConsultaLcto = "TVornDPConsultaLcto";
// Used both to declare the result and to fetch it with Resultado, so the two places must keep the
// same name.
constexpr const char* kResultadoConsultaLcto = "nClientDataSetMem";
// Rows arrive from several commands and from two tables, none with an "order by"; this index puts
// them in date order, with the sequence breaking ties within a day.
constexpr const char* kIndiceConsultaLcto = "DATALCTOCTB;CHAVELCTOCTB";
constexpr const char* kTagConsultaLcto = "Individual";
// The origin handed to NovoLctoCtbBaseado for an entry created from a listed row.
constexpr const char* kOrigemNovoConsultaLcto = "CB";
// The origin under which the functional-currency closing entries are listed and filtered.
constexpr const char* kOrigemZeramentoConsultaLcto = "ZZ";

// The strings are taken by value and moved into the item, so literals and temporaries cost no
// second copy. Members not named here keep their defaults.
fw::ItemParam InclusaoConsultaLcto(std::string alias, std::string dicionario, int posicao) {
    return {.alias = std::move(alias),
            .tipo = TipoItemParam::Inclusao,
            .dicionario = std::move(dicionario),
            .posicao = posicao};
}

// An empty hint is allowed: the two sequence parameters pass "" while the transaction ones pass a
// text.
fw::ItemParam NumeroConsultaLcto(std::string alias, std::string caption, std::string hint, int posicao) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .hint = std::move(hint),
            .tipo = TipoItemParam::Numero,
            .dicionario = "DICNUMERICO",
            .posicao = posicao};
}

fw::CampoResultado TextoConsultaLcto(std::string nome, int tamanho, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::String,
            .tamanho = tamanho,
            .caption = std::move(caption)};
}

// The aliases here are the names that Param looks up in the methods below, so renaming one means
// changing both sides. The order of the result's fields must match ColunaConsultaLcto, because
// rows are filled by position. It has to stay above the class registration at the end of the file,
// which reads it during static initialization: within one source file, such objects are built in
// order of definition.
const fw::DeclaracaoProcesso kDeclDPConsultaLcto{
    .caption = "Consulta dos Lançamentos Contábeis",
    .itens = {InclusaoConsultaLcto("pCodigoEmpresa", "CODIGOEMPRESA", 0),
              {.alias = "pDataInicial",
               .caption = "Data Inicial",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .posicao = 1},
              {.alias = "pDataFinal",
               .caption = "Data Final",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .posicao = 2},
              InclusaoConsultaLcto("pContaCtb", "CONTACTB", 3),
              InclusaoConsultaLcto("pCodigoEstab", "CODIGOESTAB", 4),
              {.alias = "pValorMin",
               .caption = "Valor Mínimo",
               .tipo = TipoItemParam::Valor,
               .dicionario = "DICVALOR",
               .posicao = 5},
              {.alias = "pValorMax",
               .caption = "Valor Máximo",
               .tipo = TipoItemParam::Valor,
               .dicionario = "DICVALOR",
               .posicao = 6},
              NumeroConsultaLcto("pChaveInicial", "Sequência Inicial", "", 7),
              NumeroConsultaLcto("pChaveFinal", "Sequência Final", "", 8),
              NumeroConsultaLcto("pTransCtbInicial", "Transação Inicial", "Informe a transação inicial", 9),
              NumeroConsultaLcto("pTransCtbFinal", "Transação Final", "Informe a transação final", 10),
              {.alias = "pNumDocumento",
               .caption = "Número Documento",
               .tipo = TipoItemParam::Texto,
               .posicao = 11},
              {.alias = "pTipoLancamento",
               .caption = "Tipo Lançamento",
               .hint = "Informe o tipo do lançamento para o controle dos saldos",
               .tipo = TipoItemParam::CheckList,
               .listaValores = "Normal=LN;Societário=LS;Fiscal=LF",
               .posicao = 12},
              InclusaoConsultaLcto("pCodigoHistCtb", "CODIGOHISTCTB", 13),
              {.alias = "pComplementoHist",
               .caption = "Complemento Histórico",
               .tipo = TipoItemParam::Texto,
               .posicao = 14},
              InclusaoConsultaLcto("pCodigoOrigLctoCtb", "CODIGOORIGLCTOCTB", 15),
              InclusaoConsultaLcto("pCodigoLoteCtb", "CODIGOLOTECTB", 16),
              InclusaoConsultaLcto("pCodigoUsuario", "CODIGOUSUARIO", 17),
              InclusaoConsultaLcto("pCodigoLctoPadrao", "CODIGOLCTOPROGESPEC", 18),
              {.alias = "pCodigoMoeda", .tipo = TipoItemParam::Texto, .visivel = false, .posicao = 19}},
    .resultados =
        {{.nome = kResultadoConsultaLcto,
          .campos = {{.nome = "DATALCTOCTB", .dicionario = "DICDATA"},
                     TextoConsultaLcto("NUMERODCTO", 20, "Número Documento"),
                     fw::CampoContaResultado("CONTACTBDEB", "Débito"),
                     fw::CampoContaResultado("CONTACTBCRED", "Crédito"),
                     fw::CampoValorResultado("VALORLCTOCTB", "Valor"),
                     TextoConsultaLcto("HISTORICO", 300, "Histórico"),
                     {.nome = "CHAVELCTOCTB", .tipo = TipoCampo::Largeint, .caption = "Sequência"},
                     {.nome = "TRANSCTB", .tipo = TipoCampo::Largeint, .caption = "Transação"},
                     {.nome = "CODIGOESTAB", .tipo = TipoCampo::Smallint, .caption = "Estab."},
                     {.nome = "CODIGOHISTCTB",
                      .tipo = TipoCampo::Integer,
                      .caption = "Histórico",
                      .dicionario = "CODIGOHISTCTB"},
                     TextoConsultaLcto("APELIDOESTAB", 10, "Filial"),
                     TextoConsultaLcto("NOMEUSUARIO", 20, "Usuário"),
                     TextoConsultaLcto("CODIGOORIGLCTOCTB", 2, "Origem"),
                     TextoConsultaLcto("TIPOLANCAMENTO", 2, "Tipo Lançamento"),
                     {.nome = "CODIGOEMPRESA", .tipo = TipoCampo::Smallint, .caption = "Empresa"}}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "30 Consultas",
               .caption = "Lançamentos Contábeis",
               .ordem = 40,
               .atalho = "Ctrl+Shift+F9"}},
};

// The result's columns, in the order declared above.
enum ColunaConsultaLcto : std::size_t {
    // Each value is an index into a row's vector. A field inserted in the declaration without its
    // counterpart here would shift the values after it into the wrong columns.
    rData,
    rNumeroDcto,
    rContaDeb,
    rContaCred,
    rValor,
    rHistorico,
    rChave,
    rTransCtb,
    rEstab,
    rCodigoHist,
    rApelido,
    rUsuario,
    rOrigem,
    rTipoLancamento,
    rEmpresa,
    // Not a column: being last, it equals the number of columns, 15, and sizes each new row. It
    // must stay at the end.
    rTotalColunasConsultaLcto
};

// The closing entries of the functional currency, with the columns this consultation lists.
fw::TabelaDef ZeramentoCtbMoedaConsultaLcto() {
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    using fw::irmaos::Texto;
    // The list is partial: LerZeramentos also reads the date, value, accounts, history code and
    // entry type of this table, which are not declared here. The declaration is marked as not
    // owning the table.
    return {.nome = "ZERAMENTOCTBMOEDA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", fw::TipoColuna::Smallint),
                        ColunaTabela("CHAVEZERAMENTO", fw::TipoColuna::Bigint),
                        ColunaTabela("TRANSCTBMOEDA", fw::TipoColuna::Bigint),
                        ColunaTabela("CODIGOUSUARIO", fw::TipoColuna::Smallint), Texto("COMPLHIST", 300)},
            .dono = false};
}

// Built during static initialization, so the table is registered without any call from the methods
// below.
static const fw::RegistrarTabela registroZeramentoConsultaLcto{ZeramentoCtbMoedaConsultaLcto()};

// The company is one code; anything else (several companies chosen) reads as -1 and finds nothing.
int EmpresaConsultaLcto(const std::string& texto) {
    // The number must use up the whole text: "12" gives 12, while "1;2" stops at the semicolon and
    // gives -1. Empty text and a number too large for int also give -1, since from_chars reports
    // an error for them.
    int valor = 0;
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return ec == std::errc{} && p == texto.data() + texto.size() ? valor : -1;
}

// A condition text and the values its parameters take, in order.
struct CondicoesConsultaLcto {
    // The text names each parameter by the index its value is about to take in the list below, so
    // text and values must grow together. A caller that pushes the company first puts it in slot
    // 0, and the next condition starts at :pV1.
    std::string texto;
    std::vector<Variant> valores;

    // Unlike the other methods, this one writes the codes into the text through FilterInterval and
    // adds nothing to the values. A list that FilterInterval refuses is reported against the
    // parameter given by the alias, so the user is told which field to correct.
    void Lista(const std::string& coluna, const std::string& codigos, const char* alias,
               fw::TipoFiltro tipo = fw::TipoFiltro::Numerico) {
        if (codigos.empty()) return;
        try {
            texto += "\r\n" + fw::FilterInterval(coluna, codigos, tipo, true);
        } catch (const fw::ENError& e) {
            throw fw::EnParam(alias, e.what());
        }
    }
    // An absent value adds no condition, which lets callers pass optional bounds without testing
    // them first. A zero is a value like any other and does add one.
    void Comparar(const std::string& coluna, const char* operador, std::optional<Variant> valor) {
        if (!valor) return;
        // The index is taken before the push, so it is the slot the value will occupy. With only
        // the company stored, a minimum of 100 adds "and L.VALORLCTOCTB >= :pV1" and puts 100 in
        // slot 1.
        texto += fmt::format("\r\n and {} {} :pV{}", coluna, operador, valores.size());
        valores.push_back(std::move(*valor));
    }
    // Case-free, with the user's text taken literally: "50%" finds "50%", not "500".
    void Contem(const std::string& coluna, const std::string& trecho) {
        if (trecho.empty()) return;
        texto += fmt::format("\r\n and UPPER({}) LIKE UPPER(:pV{}) ESCAPE '\\'", coluna, valores.size());
        // The outer percent signs are added after the escaping, so they stay wildcards while those
        // typed by the user do not: "50%" is sent as "%50\%%".
        valores.emplace_back("%" + fw::EscaparLike(fw::MaiusculaBR(trecho)) + "%");
    }
    void Em(const std::string& coluna, const std::vector<std::string>& itens) {
        // An empty list means no restriction; without this return the text would hold "in ()",
        // which is not valid SQL.
        if (itens.empty()) return;
        texto += "\r\n and " + coluna + " in (";
        for (std::size_t i = 0; i < itens.size(); ++i) {
            // Each item gets its own parameter: with one value already stored, LN and LS give "in
            // (:pV1, :pV2)". The comma is written before every item but the first.
            texto += fmt::format("{}:pV{}", i ? ", " : "", valores.size());
            valores.emplace_back(itens[i]);
        }
        texto += ")";
    }
};

// Blank items are dropped and the others trimmed and upper-cased, so " ln; ;LS" gives LN and LS.
// Text made only of blanks and semicolons gives an empty list, which callers read as no choice
// made.
std::vector<std::string> ItensConsultaLcto(const std::string& texto) {
    std::vector<std::string> itens;
    for (auto& item : fw::StrToStrArray(texto, ";")) {
        auto limpo = fw::MaiusculaASCII(fw::Trim(item));
        if (!limpo.empty()) itens.push_back(std::move(limpo));
    }
    return itens;
}

} // namespace

// What one run needs, built by ExecutarProcesso and passed by reference to both readers. It lives
// only for that run; the fields that outlast it, such as the hidden-entry count, belong to the
// class.
struct TVornDPConsultaLcto::Execucao {
    // Either date may be null, which leaves that end of the period open.
    fw::Data inicio;
    fw::Data fim;
    // Here and in the bounds below, no value means no bound, whereas a typed zero is a real bound.
    std::optional<Decimal> valorMin;
    std::optional<Decimal> valorMax;
    std::optional<Decimal> chaveInicial;
    std::optional<Decimal> chaveFinal;
    std::optional<Decimal> transInicial;
    std::optional<Decimal> transFinal;
    std::string documento;
    std::string complemento;
    std::vector<std::string> tipos;
    // Empty when no account was asked for. A choice that matches no account never gets this far,
    // since ExecutarProcesso rejects it.
    std::vector<std::int64_t> contas;
    // Has a value only while the session's entry filter is active; without it nothing is hidden.
    std::optional<fw::FiltroLctoCtb> filtro;
    // Rows of both readers, each as wide as the result and laid out by ColunaConsultaLcto. They
    // are moved out when handed to the result, so they must not be read after that.
    std::vector<std::vector<Variant>> linhas;
    // Not owned: points to a local of ExecutarProcesso, which outlives both readers.
    fw::TnApelidoEstab* apelidos = nullptr;

    // Whether the user's filter hides an entry of this date and origin.
    bool Filtrado(const fw::Data& data, const std::string& origem) const {
        // An entry is hidden only when its date lies inside the filter's period and its origin is
        // in the filter's list. Both ends count as inside and a null end is open: with a period
        // from the 10th to the 20th and origin CB, a CB entry of the 20th is hidden and one of the
        // 21st is shown. An empty list of origins hides nothing.
        if (!filtro) return false;
        if (!filtro->dataInicial.IsNull() && data < filtro->dataInicial) return false;
        if (!filtro->dataFinal.IsNull() && filtro->dataFinal < data) return false;
        return std::find(filtro->origens.begin(), filtro->origens.end(), fw::MaiusculaASCII(origem)) !=
               filtro->origens.end();
    }
};

TVornDPConsultaLcto::TVornDPConsultaLcto(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPConsultaLcto) {
    // Leaving the lowest value proposes an exact-value search; a zero leaves the highest without a bound.
    npqPowerParam().SetOnParamExit([this](fw::TnpqParamItem& item) {
        if (fw::MesmoTexto(item.Alias(), "pValorMin")) {
            const auto valor = item.GetAsString();
            // Replaces whatever the highest value held. Leaving the lowest at 150 sets the highest
            // to 150 too, which the user can then raise; an empty or zero lowest clears it.
            // Emptiness is tested first, so the text is converted to a number only when there is
            // one.
            Param("pValorMax")
                .SetValue(fw::Trim(valor).empty() || item.GetAsDecimal().IsZero() ? std::string() : valor);
        } else if (fw::MesmoTexto(item.Alias(), "pValorMax") && !fw::Trim(item.GetAsString()).empty() &&
                   item.GetAsDecimal().IsZero()) {
            // Without this a highest value of 0 would count as a real bound, because the query
            // skips only empty parameters.
            item.SetValue({});
        }
    });
}

std::string TVornDPConsultaLcto::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

std::string TVornDPConsultaLcto::GetFormClass() const {
    return "TVornFMConsultaLctoctb";
}

std::vector<std::string> TVornDPConsultaLcto::PegarRelatorios() const {
    return {"VornRRConferenciaLanc"};
}

void TVornDPConsultaLcto::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    // Anything but a single code becomes -1 here without an error, and the queries then compare
    // the company with -1.
    codigoEmpresa_ = EmpresaConsultaLcto(texto("pCodigoEmpresa"));
    codigoEstab_ = texto("pCodigoEstab");
    const auto moeda = texto("pCodigoMoeda");
    // A currency that cannot be read, or a negative one, falls back to 0, which the rest of the
    // class takes as no currency chosen.
    codigoMoeda_ = moeda.empty() ? 0 : std::max(EmpresaConsultaLcto(moeda), 0);
    // The text is checked first because an empty date is allowed and means an open period; only a
    // filled parameter that yields no date is an error.
    if (!texto("pDataInicial").empty() && Param("pDataInicial").GetAsDate().IsNull())
        throw fw::EnParam("pDataInicial", "Data inicial incorreta!");
    if (!texto("pDataFinal").empty() && Param("pDataFinal").GetAsDate().IsNull())
        throw fw::EnParam("pDataFinal", "Data final incorreta!");
    // Decides which value column LerLancamentos reads and whether closing entries can be listed.
    // Without a currency the test stops at the first condition and the option is not looked up.
    // Company, establishments and currency must be set before this point, because all three are
    // passed on.
    gerarSaldoMoedaFuncional_ =
        codigoMoeda_ != 0 &&
        fw::ControleOpcaoMoedaFuncional(GetSessao())
            .TemFilialComOpcaoValida(codigoEmpresa_, codigoMoeda_, codigoEstab_,
                                     Param("pDataInicial").GetAsDate(), Param("pDataFinal").GetAsDate());
}

// Tells whether the closing entries belong in this run, judging by the parameters alone.
// ExecutarProcesso asks it after the journal entries have been read.
bool TVornDPConsultaLcto::ConsultaZeramento() {
    if (!gerarSaldoMoedaFuncional_) return false;
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    const auto origens = ItensConsultaLcto(texto("pCodigoOrigLctoCtb"));
    // With origins chosen, the closing origin must be one of them. An empty choice leaves out no
    // origin, so the closing entries stay in.
    if (!origens.empty() &&
        std::find(origens.begin(), origens.end(), kOrigemZeramentoConsultaLcto) == origens.end())
        return false;
    // LerZeramentos has no condition for document number, lot or standard entry. If one of them is
    // filled, the closing entries are left out altogether rather than listed as if they matched.
    return texto("pNumDocumento").empty() && texto("pCodigoLoteCtb").empty() &&
           texto("pCodigoLctoPadrao").empty();
}

void TVornDPConsultaLcto::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    auto& resultado = Resultado(kResultadoConsultaLcto);
    // The result, the count of hidden entries and the status text are cleared first, so a second
    // run does not add to the first and a failed one does not show the earlier message.
    resultado.EmptyDataSet();
    resultado.SetIndexFieldNames(kIndiceConsultaLcto);
    lctoCtbFiltrado_ = 0;
    textoStatus_.clear();

    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    // Separates an empty parameter from a zero: the first gives no value and so no condition, the
    // second a bound of 0.
    const auto numero = [&](const char* alias) -> std::optional<Decimal> {
        if (texto(alias).empty()) return std::nullopt;
        return Param(alias).GetAsDecimal();
    };
    Execucao e;
    e.inicio = Param("pDataInicial").GetAsDate();
    e.fim = Param("pDataFinal").GetAsDate();
    e.valorMin = numero("pValorMin");
    e.valorMax = numero("pValorMax");
    e.chaveInicial = numero("pChaveInicial");
    e.chaveFinal = numero("pChaveFinal");
    e.transInicial = numero("pTransCtbInicial");
    e.transFinal = numero("pTransCtbFinal");
    e.documento = texto("pNumDocumento");
    e.complemento = texto("pComplementoHist");
    e.tipos = ItensConsultaLcto(texto("pTipoLancamento"));

    const auto contas = texto("pContaCtb");
    if (!contas.empty()) {
        try {
            // Resolved before the transaction starts, so a bad account list fails without leaving
            // one open. The error is passed on under the parameter's own name.
            e.contas = fw::MontarListaContasParaFiltro(con, codigoEmpresa_, contas);
        } catch (const fw::ENError& erro) {
            throw fw::EnParam("pContaCtb", erro.what());
        }
        // An empty list is also what the readers get when no account is asked for, so letting it
        // through would make a choice that matches nothing look like no choice at all.
        if (e.contas.empty()) throw fw::EnParam("pContaCtb", "Nenhuma conta contábil foi encontrada!");
    }
    if (fw::FiltroLctoCtbAtivo(sessao)) e.filtro = fw::CarregarFiltroLctoCtbAtivo(sessao);

    fw::TnApelidoEstab apelidos(con);
    e.apelidos = &apelidos;
    // One read-only transaction spans both readers.
    con.StartTransactionRO();
    try {
        LerLancamentos(e);
        if (ConsultaZeramento()) LerZeramentos(e);
    } catch (...) {
        // On an error or a cancellation the rows read so far are still handed to the result, then
        // the transaction ends and the exception goes on to the caller. The status text stays
        // empty in that case.
        resultado.AcrescentarLinhas(
            e.linhas.size(), [&](std::size_t i, std::vector<Variant>& v) { v = std::move(e.linhas[i]); });
        con.CommitRO();
        throw;
    }
    con.CommitRO();
    // The rows are moved, not copied, so the list in the run holds only emptied rows from here on.
    resultado.AcrescentarLinhas(e.linhas.size(),
                                [&](std::size_t i, std::vector<Variant>& v) { v = std::move(e.linhas[i]); });

    // Hidden entries are not in the result and so not in this count; they follow in brackets. With
    // 120 rows and 5 hidden the text reads "Foram encontrados 120 lançamentos (Filtrados: 5)".
    textoStatus_ = resultado.IsEmpty()
                       ? std::string("Nenhum lançamento foi encontrado")
                       : fmt::format("Foram encontrados {} lançamentos", resultado.RecordCount());
    if (lctoCtbFiltrado_ != 0) textoStatus_ += fmt::format(" (Filtrados: {})", lctoCtbFiltrado_);
    Msg(fw::TipoMensagem::Informacao2, textoStatus_);
    auto& ifrs = fw::ControleOpcaoIFRS(sessao);
    // The company must be set before the option is asked, because the answer on the next line
    // depends on it. The entry type column shows only for a company that has opted for IFRS.
    ifrs.SetCodigoEmpresa(codigoEmpresa_);
    resultado.FieldByName("TIPOLANCAMENTO").SetVisible(ifrs.GetEhOptanteIFRS());
    if (!resultado.IsEmpty()) resultado.First();
}

// Builds one condition text with its values, then runs it once for each command that the account
// list calls for. Rows go to the run's list and hidden entries only to the counter.
void TVornDPConsultaLcto::LerLancamentos(Execucao& e) {
    auto& con = GetSessao().GetConexao();
    // The chosen column serves the value bounds, the selected value and the test against zero
    // alike. With functional-currency balances, an entry whose currency value is zero or null is
    // therefore left out, even if it has an amount in the other column.
    const std::string v = gerarSaldoMoedaFuncional_ ? "L.VALORLCTOMOEDA" : "L.VALORLCTOCTB";
    CondicoesConsultaLcto c;
    // Must come first: the company is the first parameter in the SQL, so it takes slot 0 and the
    // conditions number theirs from 1.
    c.valores.emplace_back(codigoEmpresa_);
    c.Lista("L.CODIGOESTAB", codigoEstab_, "pCodigoEstab");
    c.Comparar(v, ">=", e.valorMin ? std::optional<Variant>(*e.valorMin) : std::nullopt);
    c.Comparar(v, "<=", e.valorMax ? std::optional<Variant>(*e.valorMax) : std::nullopt);
    // The document number must match in full apart from case, unlike the history complement, which
    // may match in part.
    c.Comparar("UPPER(L.NUMERODCTO)", "=",
               e.documento.empty() ? std::nullopt : std::optional<Variant>(fw::MaiusculaBR(e.documento)));
    c.Lista("L.CODIGOUSUARIO", fw::Trim(Param("pCodigoUsuario").GetAsString()), "pCodigoUsuario");
    c.Comparar("L.DATALCTOCTB", ">=", e.inicio.IsNull() ? std::nullopt : std::optional<Variant>(e.inicio));
    c.Comparar("L.DATALCTOCTB", "<=", e.fim.IsNull() ? std::nullopt : std::optional<Variant>(e.fim));
    c.Lista("L.CODIGOHISTCTB", fw::Trim(Param("pCodigoHistCtb").GetAsString()), "pCodigoHistCtb");
    c.Lista("L.CODIGOORIGLCTOCTB", fw::MaiusculaASCII(fw::Trim(Param("pCodigoOrigLctoCtb").GetAsString())),
            "pCodigoOrigLctoCtb", fw::TipoFiltro::Texto);
    c.Lista("L.CODIGOLOTECTB", fw::Trim(Param("pCodigoLoteCtb").GetAsString()), "pCodigoLoteCtb");
    // Sequences and transactions are read as decimals but bound as 64-bit integers; an absent
    // bound stays absent.
    const auto inteiro = [](const std::optional<Decimal>& d) {
        return d ? std::optional<Variant>(d->ToInt64()) : std::nullopt;
    };
    c.Comparar("L.CHAVELCTOCTB", ">=", inteiro(e.chaveInicial));
    c.Comparar("L.CHAVELCTOCTB", "<=", inteiro(e.chaveFinal));
    c.Comparar("L.TRANSCTB", ">=", inteiro(e.transInicial));
    c.Comparar("L.TRANSCTB", "<=", inteiro(e.transFinal));
    c.Lista("L.CODIGOLCTOPROG", fw::Trim(Param("pCodigoLctoPadrao").GetAsString()), "pCodigoLctoPadrao");
    c.Contem("L.COMPLHIST", e.complemento);
    c.Em("L.TIPOLANCAMENTO", e.tipos);

    // The loop below reads these columns by position, so one added in the middle shifts the
    // indexes after it: 0 is the sequence, 2 the date, 9 the value, 13 the history description and
    // 14 the user name. The left joins keep entries whose history or user has no row of its own.
    const auto sql =
        "select L.CHAVELCTOCTB, L.CODIGOESTAB, L.DATALCTOCTB, L.NUMERODCTO, L.CODIGOORIGLCTOCTB, "
        "L.CONTACTBDEB, L.CONTACTBCRED, L.CODIGOHISTCTB, L.COMPLHIST, " +
        v +
        " VALORLCTOCTB, L.CODIGOUSUARIO, L.TRANSCTB, L.TIPOLANCAMENTO, H.DESCRHISTCTB, "
        "U.NOMEUSUARIO from LCTOCTB L left join HISTORICOCTB H on L.CODIGOHISTCTB = "
        "H.CODIGOHISTCTB left join USUARIO U on L.CODIGOUSUARIO = U.CODIGOUSUARIO where "
        "L.CODIGOEMPRESA = :pCodigoEmpresa and " +
        v + " <> 0 " + c.texto;

    // Conversion is needed only when a currency was chosen and the entries are not read from their
    // currency column; otherwise the value is shown as stored.
    const bool converter = codigoMoeda_ != 0 && !gerarSaldoMoedaFuncional_;
    fw::ControleCotacao cotacao(con);
    // The rate is read once per date; the value converts as ConverterValorEmMoeda does from reais.
    std::map<fw::Data, Decimal> taxas;
    // Divides by the rate of the entry's date, to two places: 10.00 at a rate of 4 becomes 2.50. A
    // zero rate gives 0 instead of a division by zero, and the warning after the loop tells the
    // user about it.
    const auto converterValor = [&](const Decimal& valor, const fw::Data& data) {
        if (!converter) return valor;
        auto taxa = taxas.find(data);
        if (taxa == taxas.end()) taxa = taxas.emplace(data, cotacao.DadosCotacao(codigoMoeda_, data)).first;
        return taxa->second.IsZero() ? Decimal() : valor.Divide(taxa->second, 2);
    };

    // The account list may call for more than one command. They are bound with the same values,
    // and the progress bar advances once per command, not per row.
    const auto comandos = fw::MontarListaSqlContasParaFiltro(e.contas, sql);
    Progresso().Iniciar(static_cast<std::int64_t>(comandos.size()), "Buscando Lançamentos Contábeis...");
    for (const auto& texto : comandos) {
        Progresso().Avancar();
        VerificarCancelamento();
        auto cmd = con.Preparar(texto);
        cmd->BindTodos(c.valores);
        cmd->Abrir();
        std::size_t lidas = 0;
        while (cmd->Proximo()) {
            // A single command can return many rows, so cancellation is also checked inside it, at
            // rows 4096, 8192 and so on; checking at every row would cost more than it gains.
            if (++lidas % 4096 == 0) VerificarCancelamento();
            const auto data = cmd->Valor(2).AsData();
            const auto origem = cmd->IsNull(4) ? std::string() : cmd->GetTexto(4);
            // Hidden entries are dropped here and not in the SQL, which is what allows them to be
            // counted for the status text.
            if (e.Filtrado(data, origem)) {
                ++lctoCtbFiltrado_;
                continue;
            }
            // The row starts at full width with null values, so a column not set below stays
            // blank.
            auto& r = e.linhas.emplace_back(rTotalColunasConsultaLcto);
            r[rEmpresa] = Variant(codigoEmpresa_);
            r[rData] = Variant(data);
            r[rNumeroDcto] = cmd->Valor(3);
            r[rValor] = Variant(converterValor(cmd->GetDecimal(9), data));
            r[rChave] = cmd->Valor(0);
            r[rEstab] = cmd->Valor(1);
            if (!cmd->IsNull(1))
                r[rApelido] =
                    Variant(e.apelidos->Apelido(codigoEmpresa_, static_cast<int>(cmd->GetInt64(1))));
            r[rOrigem] = Variant(origem);
            // A transaction of 0 is treated like a missing one and left blank.
            if (!cmd->IsNull(11) && cmd->GetInt64(11) != 0) r[rTransCtb] = cmd->Valor(11);
            r[rContaDeb] = cmd->Valor(5);
            r[rContaCred] = cmd->Valor(6);
            // "Desconhecido" stands for an entry without a user code. A code with no matching user
            // keeps the null name that the left join gives.
            r[rUsuario] = cmd->IsNull(10) ? Variant(std::string("Desconhecido")) : cmd->Valor(14);
            r[rCodigoHist] = cmd->Valor(7);
            r[rHistorico] = Variant(fw::MontarHist(cmd->IsNull(13) ? std::string() : cmd->GetTexto(13),
                                                   cmd->IsNull(8) ? std::string() : cmd->GetTexto(8)));
            r[rTipoLancamento] = cmd->Valor(12);
        }
        cmd->Fechar();
    }
    // A missing rate converts to 0; the user must not take those zeros for amounts.
    if (cotacao.CotacaoInvalida())
        Msg(fw::TipoMensagem::Aviso,
            fmt::format("Não há cotação da moeda {} na data de algum lançamento: o valor desses lançamentos "
                        "aparece zerado.",
                        codigoMoeda_));
}

// The counterpart of LerLancamentos for the closing table, adding to the same list and the same
// counter. Called only when ConsultaZeramento agrees, which requires functional-currency balances,
// so the values are taken as stored.
void TVornDPConsultaLcto::LerZeramentos(Execucao& e) {
    auto& con = GetSessao().GetConexao();
    CondicoesConsultaLcto c;
    // As in LerLancamentos, the company takes slot 0 before any condition is numbered.
    c.valores.emplace_back(codigoEmpresa_);
    c.Lista("L.CODIGOESTAB", codigoEstab_, "pCodigoEstab");
    c.Comparar("L.VALORZERAMENTO", ">=", e.valorMin ? std::optional<Variant>(*e.valorMin) : std::nullopt);
    c.Comparar("L.VALORZERAMENTO", "<=", e.valorMax ? std::optional<Variant>(*e.valorMax) : std::nullopt);
    c.Lista("L.CODIGOUSUARIO", fw::Trim(Param("pCodigoUsuario").GetAsString()), "pCodigoUsuario");
    c.Comparar("L.DATAZERAMENTO", ">=", e.inicio.IsNull() ? std::nullopt : std::optional<Variant>(e.inicio));
    c.Comparar("L.DATAZERAMENTO", "<=", e.fim.IsNull() ? std::nullopt : std::optional<Variant>(e.fim));
    c.Lista("L.CODIGOHISTCTB", fw::Trim(Param("pCodigoHistCtb").GetAsString()), "pCodigoHistCtb");
    const auto inteiro = [](const std::optional<Decimal>& d) {
        return d ? std::optional<Variant>(d->ToInt64()) : std::nullopt;
    };
    c.Comparar("L.CHAVEZERAMENTO", ">=", inteiro(e.chaveInicial));
    c.Comparar("L.CHAVEZERAMENTO", "<=", inteiro(e.chaveFinal));
    c.Comparar("L.TRANSCTBMOEDA", ">=", inteiro(e.transInicial));
    c.Comparar("L.TRANSCTBMOEDA", "<=", inteiro(e.transFinal));
    c.Contem("L.COMPLHIST", e.complemento);
    c.Em("L.TIPOLANCAMENTO", e.tipos);
    // The column order differs from the journal query, since there is no document number or origin
    // here: the value is at 7, the user at 8, the transaction at 9 and the user name at 12.
    // Indexes must not be copied from one loop to the other.
    const auto sql =
        "select L.CHAVEZERAMENTO, L.CODIGOESTAB, L.DATAZERAMENTO, L.CONTACTBDEB, L.CONTACTBCRED, "
        "L.CODIGOHISTCTB, L.COMPLHIST, L.VALORZERAMENTO, L.CODIGOUSUARIO, L.TRANSCTBMOEDA, "
        "L.TIPOLANCAMENTO, H.DESCRHISTCTB, U.NOMEUSUARIO from ZERAMENTOCTBMOEDA L left join "
        "HISTORICOCTB H on L.CODIGOHISTCTB = H.CODIGOHISTCTB left join USUARIO U on "
        "L.CODIGOUSUARIO = U.CODIGOUSUARIO where L.CODIGOEMPRESA = :pCodigoEmpresa " +
        c.texto;
    const auto comandos = fw::MontarListaSqlContasParaFiltro(e.contas, sql);
    // Starts the progress again with this reader's own number of commands.
    Progresso().Iniciar(static_cast<std::int64_t>(comandos.size()), "Buscando Lançamentos Contábeis...");
    for (const auto& texto : comandos) {
        Progresso().Avancar();
        VerificarCancelamento();
        auto cmd = con.Preparar(texto);
        cmd->BindTodos(c.valores);
        cmd->Abrir();
        while (cmd->Proximo()) {
            const auto data = cmd->Valor(2).AsData();
            // The table gives no origin, so the fixed closing origin is tested. The user's filter
            // hides these entries only if it lists that origin.
            if (e.Filtrado(data, kOrigemZeramentoConsultaLcto)) {
                ++lctoCtbFiltrado_;
                continue;
            }
            auto& r = e.linhas.emplace_back(rTotalColunasConsultaLcto);
            r[rData] = Variant(data);
            r[rNumeroDcto] = Variant(std::string());
            r[rValor] = cmd->Valor(7);
            r[rChave] = cmd->Valor(0);
            r[rEstab] = cmd->Valor(1);
            if (!cmd->IsNull(1))
                r[rApelido] =
                    Variant(e.apelidos->Apelido(codigoEmpresa_, static_cast<int>(cmd->GetInt64(1))));
            // This mark is how AtualizarLinha later recognises the row as a closing entry and
            // declines to open it.
            r[rOrigem] = Variant(std::string(kOrigemZeramentoConsultaLcto));
            if (!cmd->IsNull(9) && cmd->GetInt64(9) != 0) r[rTransCtb] = cmd->Valor(9);
            r[rContaDeb] = cmd->Valor(3);
            r[rContaCred] = cmd->Valor(4);
            r[rUsuario] = cmd->IsNull(8) ? Variant(std::string("Desconhecido")) : cmd->Valor(12);
            r[rCodigoHist] = cmd->Valor(5);
            r[rHistorico] = Variant(fw::MontarHist(cmd->IsNull(11) ? std::string() : cmd->GetTexto(11),
                                                   cmd->IsNull(6) ? std::string() : cmd->GetTexto(6)));
            r[rTipoLancamento] = cmd->Valor(10);
            r[rEmpresa] = Variant(codigoEmpresa_);
        }
        cmd->Fechar();
    }
}

void TVornDPConsultaLcto::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    // The actions capture this object and act on the result's current row at the time they are
    // run, not on the one current when they are set up.
    auto& abrir = AddAction("ActAbrirCadastro", "Cadastro", [this](fw::TnAction&) { AbrirCadastroAtual(); });
    abrir.SetHint("Cadastro do Lançamentos");
    abrir.SetAtalho("Ctrl+Enter");
    auto& novo =
        AddAction("actAbrirNovoLctoCtb", "Novo Lancamento", [this](fw::TnAction&) { NovoLctoCtbAtual(); });
    novo.SetHint("Criar novo Lançamento Baseado no atual");
    novo.SetAtalho("Ctrl+I");
    auto& relatorio =
        AddAction("actExibirRelatorioLctoCtb", "Relatório", [this](fw::TnAction&) { ImprimirConsulta(); });
    relatorio.SetHint("Imprimir Dados da Consulta");
    relatorio.SetAtalho("F6");
    // Only the two actions that work on a single row are published for the result; the report
    // covers the whole result and is not.
    PublicarAcaoResultado("ActAbrirCadastro");
    PublicarAcaoResultado("actAbrirNovoLctoCtb");
}

void TVornDPConsultaLcto::AbrirCadastroAtual() {
    AtualizarLinha(false);
}

void TVornDPConsultaLcto::NovoLctoCtbAtual() {
    AtualizarLinha(true);
}

// Opens the current row's entry, or a new one based on it, and then brings the result in line with
// what came back, without repeating the query.
void TVornDPConsultaLcto::AtualizarLinha(bool novo) {
    auto& ds = Resultado(kResultadoConsultaLcto);
    // Nothing to open: the result is closed or empty, or the row carries no sequence to find the
    // entry by.
    if (!ds.Active() || ds.IsEmpty() || ds.FieldByName("CHAVELCTOCTB").IsNull()) return;
    const auto chave = ds.FieldByName("CHAVELCTOCTB").AsInt64();
    // Closing entries of the functional currency are no journal entries.
    if (ds.FieldByName("CODIGOORIGLCTOCTB").AsString() == kOrigemZeramentoConsultaLcto) return;
    auto& sessao = GetSessao();
    const auto aberto = novo ? NovoLctoCtbBaseado(sessao, chave, kTagConsultaLcto, kOrigemNovoConsultaLcto)
                             : AbrirLctoCtb(sessao, chave, kTagConsultaLcto);
    // With this flag set the row is left untouched, and none of the steps below run.
    if (aberto.noCliente) return;
    // A name absent from the returned values reads as null, so callers need a single test for both
    // missing and null.
    const auto valor = [&](const char* nome) {
        const auto it = aberto.valores.find(nome);
        return it == aberto.valores.end() ? Variant() : it->second;
    };
    // As the query builds it: a missing history leaves the complement alone.
    const auto historico = [&] {
        std::string descr;
        // The description comes from the returned values if present, otherwise from the history
        // table by code. With neither, it stays empty and only the complement is passed on.
        if (const auto lido = valor("DESCRHISTCTB"); !lido.IsNull()) {
            descr = lido.AsString();
        } else if (const auto codigo = valor("CODIGOHISTCTB"); !codigo.IsNull()) {
            const auto rs = sessao.GetConexao().ExecuteQuery(
                "SELECT DESCRHISTCTB FROM HISTORICOCTB WHERE CODIGOHISTCTB = :pHist", {codigo});
            if (rs->RecordCount() != 0 && !rs->Valor(0, 0).IsNull()) descr = rs->Valor(0, 0).AsString();
        }
        const auto complemento = valor("COMPLHIST");
        return Variant(fw::MontarHist(descr, complemento.IsNull() ? std::string() : complemento.AsString()));
    };
    if (novo) {
        // Nothing saved: the starting row stays as it was.
        if (!aberto.existe || aberto.valores.empty()) return;
        // Must be read before Append, which moves the result to a new blank row; the new row then
        // takes over the alias of the one it was based on.
        const auto apelido = ds.FieldByName("APELIDOESTAB").Value();
        ds.Append();
        for (auto& campo : ds.Fields()) {
            // Result fields are matched to the returned values by upper-cased name. Those with no
            // value are skipped, so they stay blank in the new row.
            const auto v = valor(fw::MaiusculaASCII(campo.Nome()).c_str());
            if (!v.IsNull()) campo.SetValue(v);
        }
        // These columns are set after the loop so that they win over anything it copied: the
        // company of this run, the composed history, the session's user and the saved alias.
        ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(codigoEmpresa_));
        ds.FieldByName("HISTORICO").SetValue(historico());
        ds.FieldByName("NOMEUSUARIO").SetValue(Variant(fw::MaiusculaBR(sessao.GetUsuario().nome)));
        ds.FieldByName("APELIDOESTAB").SetValue(apelido);
        ds.Post();
        return;
    }
    // The entry is gone, so its row leaves the result too.
    if (!aberto.existe) {
        ds.Delete();
        return;
    }
    // Only the columns set below are refreshed; the others, such as document number, origin and
    // user, keep what the query read. Unlike in the new row, a null is written here as well.
    ds.Edit();
    ds.FieldByName("DATALCTOCTB").SetValue(valor("DATALCTOCTB"));
    ds.FieldByName("CONTACTBDEB").SetValue(valor("CONTACTBDEB"));
    ds.FieldByName("CONTACTBCRED").SetValue(valor("CONTACTBCRED"));
    ds.FieldByName("VALORLCTOCTB").SetValue(valor("VALORLCTOCTB"));
    ds.FieldByName("CODIGOESTAB").SetValue(valor("CODIGOESTAB"));
    ds.FieldByName("HISTORICO").SetValue(historico());
    ds.Post();
}

std::optional<std::filesystem::path> TVornDPConsultaLcto::ImprimirConsulta() {
    auto& ds = Resultado(kResultadoConsultaLcto);
    // Returns no path when there is nothing to print, before the user is asked anything.
    if (!ds.Active() || ds.IsEmpty()) return std::nullopt;
    // Declared outside the try block so that it lasts until the method returns, whichever way it
    // does.
    const fw::PosicaoPreservada posicao(ds);
    try {
        const int modo =
            fw::nMessageDlg("Informe o Modo de Impressão...", fw::TipoDialogo::Confirmacao,
                            {"Gráfico", "Texto", "Cancelar"}, "TVornDPConsultaLcto.ModoImpressao");
        // Graphic is 0 and text is 1; any other answer, including the cancel button at 2, ends
        // without a report.
        if (modo != 0 && modo != 1) return std::nullopt;
        const auto texto = [this](const char* alias) { return Param(alias).GetAsString(); };
        // Must live until ShowReport returns, since the report receives only the text of this
        // reference and not the rows themselves.
        fw::ReferenciaRelatorio referencia(GetSessao(), ds);
        fw::ParesRelatorio pares{{"ReportFor", modo == 0 ? "1" : "2"},
                                 {"pDataInicial", texto("pDataInicial")},
                                 {"pDataFinal", texto("pDataFinal")},
                                 {"pTipoPeriodo", "1"}};
        // Passed on under the same names and as typed, with no trimming, so the report receives
        // the parameters as they stand now and not as they were when the query ran.
        for (const char* alias : {"pContaCtb", "pCodigoEstab", "pValorMin", "pValorMax", "pChaveInicial",
                                  "pChaveFinal", "pCodigoHistCtb", "pComplementoHist", "pNumDocumento",
                                  "pCodigoUsuario", "pCodigoOrigLctoCtb", "pCodigoLoteCtb", "pCodigoEmpresa"})
            pares.emplace_back(alias, texto(alias));
        pares.emplace_back("pClientRefer", referencia.Texto());
        return fw::ShowReport(GetSessao(), "VornRRConferenciaLanc", pares);
    } catch (const fw::EPerguntaSemResposta&) {
        // This clause must come before the general one: an unanswered question has to reach the
        // caller with its own type and not be turned into a printing error.
        throw;
    } catch (const std::exception& e) {
        // Any other standard exception becomes an ENError that keeps the original message after a
        // line saying that printing failed.
        throw fw::ENError(std::string("Problema ao imprimir os dados da consulta!\r\nErro: ") + e.what());
    }
}

// Registers the class under its name during static initialization, with the actions derived from
// the declaration above, which is already built by then because it is defined earlier in this
// file.
static const fw::RegistrarClasse<TVornDPConsultaLcto> regDPConsultaLcto{
    kClasseDPConsultaLcto, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclDPConsultaLcto, kClasseDPConsultaLcto)};

} // namespace vorn
