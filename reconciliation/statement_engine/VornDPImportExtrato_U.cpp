/*
 * Imports a bank statement and can go on to reconcile its lines and generate ledger entries,
 * ending with a grid of the account's lines for the statement's period. ValidarDado stores the
 * company, establishment, account and the two options in members, which the later steps use in
 * place of the panel. ExecutarProcesso parses and stores the file, then drives two other
 * processes, created by name, in a fixed order. The lines they generate are remembered in geradas_
 * so that PreencherGrade, which rereads the database last, can mark them.
 */
#include "reconciliation/statement_engine/VornDPImportExtrato_U.h"

#include "framework/accounting/PeriodoLctoBanc.h"
#include "framework/accounting/ProcessoImportExtrato.h"
#include "framework/accounting/PropostaGerarLctoCtb.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ImportExtratoConciliacao.h"
#include "reconciliation/statement_engine/ImportacaoBancaria.h"
#include "reconciliation/statement_engine/ItensImportExtrato.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <tuple>

namespace vorn {
namespace {

constexpr const char* kClasseImportExtratoAntigo = "TVornDPImportExtrato";
// Names the instances this import creates; creation and destruction must use the same tag to refer
// to the same instance.
constexpr const char* kTagImportExtratoAntigo = "ImpExtBanc";
// The bank-reconciliation processes the import drives, registered by another module library.
constexpr const char* kClasseConciliarImportExtratoAntigo = "TVornDPConciliarBancAuto";
constexpr const char* kClasseGerarImportExtratoAntigo = "TVornDPConciliarBancGerarLctoCtb";

// Builds a required yes/no item that starts at "0". ValidarDado compares with "1", so anything
// else counts as no.
fw::ItemParam SimNaoImportExtratoAntigo(const char* alias, const char* caption, const char* hint) {
    return {.alias = alias,
            .caption = caption,
            .hint = hint,
            .tipo = fw::TipoItemParam::SimNao,
            .padrao = "0",
            .requerido = true,
            .listaValores = "Sim=1;Não=0"};
}

// A shorthand for result columns without a display format; the columns that need one are built
// separately below.
fw::CampoResultado CampoImportExtratoAntigo(const char* nome, fw::TipoCampo tipo, const char* caption,
                                            int tamanho = 0) {
    return {.nome = nome, .tipo = tipo, .tamanho = tamanho, .caption = caption};
}

// PreencherGrade looks these fields up by name, so a column renamed here must be renamed there as
// well.
std::vector<fw::CampoResultado> CamposImportExtratoAntigo() {
    using fw::TipoCampo;
    // The amount starts from the framework's value field and only has its format replaced, which
    // is why it is prepared outside the list.
    auto valor = fw::CampoValorResultado("VALORLCTO", "Valor");
    valor.formato = "##,###,##0.00";
    return {CampoImportExtratoAntigo("CODIGOEMPRESA", TipoCampo::Integer, "Empresa"),
            CampoImportExtratoAntigo("CODIGOESTAB", TipoCampo::Integer, "Filial"),
            CampoImportExtratoAntigo("CHAVELCTOCTB", TipoCampo::Largeint, "Lançamento Contábil"),
            CampoImportExtratoAntigo("ORIGEMDADO", TipoCampo::Smallint, "Origem"),
            CampoImportExtratoAntigo("SEQLCTOBANC", TipoCampo::Largeint, "Sequência"),
            CampoImportExtratoAntigo("CONCILLCTOCTB", TipoCampo::String, "Conciliado", 1),
            {.nome = "DATALCTOBANC", .tipo = TipoCampo::Date, .caption = "Data", .formato = "dd/mm/yyyy"},
            CampoImportExtratoAntigo("CONTACTB", TipoCampo::Largeint, "Conta Contábil"),
            CampoImportExtratoAntigo("CONTRAPARTIDA", TipoCampo::Largeint, "Contrapartida"),
            CampoImportExtratoAntigo("DEBITO", TipoCampo::Largeint, "Débito"),
            CampoImportExtratoAntigo("CREDITO", TipoCampo::Largeint, "Crédito"),
            CampoImportExtratoAntigo("NUMERODCTO", TipoCampo::String, "Documento", 30),
            CampoImportExtratoAntigo("DESCRBANCO", TipoCampo::String, "Descrição", 70),
            CampoImportExtratoAntigo("IDENTIFLCTOBANC", TipoCampo::String, "Identificação", 30),
            CampoImportExtratoAntigo("NATURLCTO", TipoCampo::Smallint, "Natureza"),
            valor,
            CampoImportExtratoAntigo("CodigoHistCtb", TipoCampo::Integer, "Histórico"),
            CampoImportExtratoAntigo("ComplHist", TipoCampo::String, "Complemento", 300),
            CampoImportExtratoAntigo("OBS", TipoCampo::String, "Observação", 100)};
}

const fw::DeclaracaoProcesso kDeclImportExtratoAntigo{
    .caption = "Importar Extrato Bancário",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              ItemFilialImportExtrato(),
              ItemContaImportExtrato(),
              ItemTipoArquivoImportExtrato(),
              ItemArquivoImportExtrato("pCaminhoArq"),
              SimNaoImportExtratoAntigo(
                  "pConcBancAuto", "Conciliar Automaticamente",
                  "Informe SIM para conciliar os lançamentos bancários automaticamente, quando possível"),
              [] {
                  // The item starts as a required yes/no one and is then altered, hence the
                  // lambda.
                  auto item =
                      SimNaoImportExtratoAntigo("pGerarLctoCtb", "Gerar Lançamentos Contábeis",
                                                "Informe SIM para gerar os lançamentos contábeis com os "
                                                "lançamentos bancários não conciliados");
                  // Not required, because the rule below enables the item only while pConcBancAuto
                  // is 1.
                  item.requerido = false;
                  item.regras = {.habilitado = "IGUAL(PCONCBANCAUTO,1)"};
                  return item;
              }()},
    .resultados = {{.nome = kResultadoImportExtratoAntigo,
                    .campos = CamposImportExtratoAntigo(),
                    .totaisGrade = false,
                    .sinteticas = std::nullopt}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "20 Movimentos\\130 Conciliação Bancária",
               .caption = "Importar Extrato Bancário",
               .ordem = 10}},
};

// Refuses zero and negative numbers, so the codes kept in the members are always positive after
// validation.
std::int64_t NumeroImportExtratoAntigo(fw::TnpqParamItem& item, std::string_view descricao) {
    const auto v = item.GetAsInt64();
    if (v <= 0) throw fw::EnParam(item.Alias(), std::string(descricao) + " inválido(a).");
    return v;
}

// Database nulls become empty text, which lets callers compare or copy a column without testing it
// first.
std::string TextoImportExtratoAntigo(const fw::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

// Returns the last extension in lower case with its dot, so "Extrato.OFX" gives ".ofx". The
// unsigned char parameter matters, as tolower is undefined for negative values.
std::string ExtensaoImportExtratoAntigo(const std::string& caminho) {
    auto e = std::filesystem::path(caminho).extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
    return e;
}

// The called process's messages under this one's, node by node.
void CopiarMensagensImportExtratoAntigo(const fw::TnControleMensagem& origem, int noOrigem,
                                        fw::TnDMPowerParam& destino, int noDestino) {
    // MsgTree returns the node it adds, and that node becomes the parent for the next level, so
    // the nesting survives the copy. A parent is always added before its children.
    for (const int filho : origem.Filhos(noOrigem)) {
        const auto& no = origem.GetNo(filho);
        CopiarMensagensImportExtratoAntigo(origem, filho, destino,
                                           destino.MsgTree(no.tipo, no.texto, noDestino));
    }
}

// What the import sets on or reads from a process it created by name; a class registered under that name
// that does not offer it is a fault of the installed modules, not of the user's input.
template <class Interface> Interface& InterfaceImportExtratoAntigo(fw::TnDM& processo, const char* classe) {
    // The process is created through its general base class, so the interface must be found at run
    // time. A null result is turned into an error that names the class.
    auto* i = dynamic_cast<Interface*>(&processo);
    if (!i) throw fw::ENError(fmt::format("A classe {} não atende à importação do extrato.", classe));
    return *i;
}

// Destroys a process created by name and tag when the step ends, whatever happened.
struct EscopoImportExtratoAntigo {
    // Declare it right after the creation: from then on the instance is destroyed on every exit,
    // exceptions included. References to the process are invalid once the scope ends, so its
    // results must be copied out before that.
    const char* classe;
    ~EscopoImportExtratoAntigo() { fw::DestruirDM(classe, kTagImportExtratoAntigo); }
};

} // namespace

TVornDPImportExtrato::TVornDPImportExtrato(fw::Sessao& s) : TnDMPowerParam(s, kDeclImportExtratoAntigo) {
    // The grid is for viewing only; its rows are written by PreencherGrade through
    // fw::GravarAutomatico.
    for (auto& campo : Resultado(kResultadoImportExtratoAntigo).Fields())
        campo.SetReadOnly(true);
}

// Checks run from the session period, through the panel values, to the account and the file. One
// active bound of the period is enough; the refusal comes only when both are missing.
void TVornDPImportExtrato::ValidarDado() {
    // The screen keeps to the bank-line period, though the import itself does not use it.
    if (!fw::PeriodoAtivoLctoBanc(GetSessao(), "MAIORIGUAL") &&
        !fw::PeriodoAtivoLctoBanc(GetSessao(), "MENORIGUAL"))
        throw fw::EnParam("pCodigoEmpresa", "O filtro do Período Contábil não está definido, pressione F7 e "
                                            "informe o Período Inicial e o Período Final!");
    TnDMPowerParam::ValidarDado();
    // From here on the members hold the validated values, and ExecutarProcesso reads them
    // directly, so it depends on this method having run.
    empresa_ = static_cast<int>(NumeroImportExtratoAntigo(Param("pCodigoEmpresa"), "Empresa"));
    estab_ = static_cast<int>(NumeroImportExtratoAntigo(Param("pCodigoEstab"), "Estabelecimento"));
    conta_ = NumeroImportExtratoAntigo(Param("pContaCtb"), "Conta contábil");
    concBancAuto_ = fw::Trim(Param("pConcBancAuto").GetAsString()) == "1";
    // The generation option counts only together with automatic reconciliation. A "1" left in the
    // disabled item is ignored: with pConcBancAuto at 0 and pGerarLctoCtb at 1, the result is
    // false.
    gerarLctoCtb_ = concBancAuto_ && fw::Trim(Param("pGerarLctoCtb").GetAsString()) == "1";
    const auto tipo = Param("pTipoArquivo").GetAsInt64();
    // Keeps the later cast to TipoArquivoExtrato within the enumeration, as ExecutarProcesso casts
    // the item without testing it again.
    if (tipo < static_cast<int>(TipoArquivoExtrato::Ofc) ||
        tipo > static_cast<int>(TipoArquivoExtrato::Cef240))
        throw fw::EnParam("pTipoArquivo", "Tipo Arquivo inválido: selecione um dos tipos da lista.");
    if (!GetSessao().EmpresaPermitida(empresa_)) throw fw::ESemAcessoEmpresa(empresa_);
    try {
        // Run for its refusal only; an ENError is attached to the company item, while an EnParam
        // keeps the item it already names.
        fw::TnUtilCtbLimiteUsuario(GetSessao()).CarregarJanelaUsuario(empresa_);
    } catch (const fw::EnParam&) {
        throw;
    } catch (const fw::ENError& e) {
        throw fw::EnParam("pCodigoEmpresa", e.what());
    }
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT TIPOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pContaCtb",
        {fw::Variant(empresa_), fw::Variant(static_cast<long long>(conta_))});
    // An account that does not exist, has no type or has type 1 is refused in the same way.
    if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull() || rs->Valor(0, 0).AsInt() == 1)
        throw fw::EnParam("pContaCtb", "Informe uma conta contábil analítica da empresa.");
    const auto caminho = CaminhoExtratoNaPastaDados(Param("pCaminhoArq").GetAsString(), "pCaminhoArq");
    // A directory is refused as well, since only a regular file can be parsed.
    if (caminho.empty() || !std::filesystem::is_regular_file(caminho))
        throw fw::EnParam("pCaminhoArq", "Não foi possível encontrar o arquivo informado!");
    const auto extensao = ExtensaoImportExtratoAntigo(caminho);
    // Only types 1 and 2 are tied to an extension, .ofc and .ofx; the other types pass with
    // whatever extension the file has.
    if (tipo == 1 && extensao != ".ofc")
        throw fw::EnParam("pCaminhoArq",
                          "O arquivo para importação deve ser do formato OFC, extensão '.ofc'!");
    if (tipo == 2 && extensao != ".ofx")
        throw fw::EnParam("pCaminhoArq",
                          "O arquivo para importação deve ser do formato OFX, extensão '.ofx'!");
}

void TVornDPImportExtrato::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    Progresso().Texto("Importando extrato bancário...");
    // The grid and the generated set are emptied before the file is read, so a failed run does not
    // leave rows or marks of the previous one behind.
    Resultado(kResultadoImportExtratoAntigo).EmptyDataSet();
    geradas_.clear();
    // Resolved again because validation does not keep the path.
    const auto caminho = CaminhoExtratoNaPastaDados(Param("pCaminhoArq").GetAsString(), "pCaminhoArq");
    // Parsing errors are rewritten for the user and attached to the file item; an EnParam goes
    // through as it is.
    auto extrato = [&] {
        try {
            return TVornImportacaoBancaria::LerArquivo(
                caminho, static_cast<TipoArquivoExtrato>(Param("pTipoArquivo").GetAsInt64()));
        } catch (const fw::EnParam&) {
            throw;
        } catch (const std::exception& e) {
            throw fw::EnParam("pCaminhoArq", fw::TextoErroParaUsuario(e));
        }
    }();
    // The balance check is off in this process and no bank account or date window is given. Only
    // the last part of the path is recorded, so extratos/maio.ofx is stored as maio.ofx.
    const DestinoExtrato destino{.empresa = empresa_,
                                 .estab = estab_,
                                 .contaCtb = conta_,
                                 .validarSaldo = false,
                                 .arquivo = std::filesystem::path(caminho).filename().string()};
    // The statement is consumed by the import; the steps below use only the period it returns.
    const auto r =
        TVornImportExtratoConciliacao(GetSessao(), ControleMensagem()).Importar(std::move(extrato), destino);
    // The order matters: reconciliation comes first, so that entries are generated only for lines
    // still without one, and the grid comes last because it reads what both steps left in the
    // database.
    if (concBancAuto_) ConciliarAutomaticamente();
    if (gerarLctoCtb_) GerarLctosContabeis(r.inicio, r.fim);
    PreencherGrade(r.inicio, r.fim);
    MsgTree(fw::TipoMensagem::Aviso, "Operação Concluída!");
}

// Runs the reconciliation process over the same company, establishment and account. No dates are
// passed, unlike in GerarLctosContabeis.
void TVornDPImportExtrato::ConciliarAutomaticamente() {
    auto& p = fw::CriarDMComo<fw::TnDMPowerParam>(kClasseConciliarImportExtratoAntigo, nullptr,
                                                  kTagImportExtratoAntigo);
    const EscopoImportExtratoAntigo escopo{kClasseConciliarImportExtratoAntigo};
    // The process is told that an import is driving it before it receives its parameters and runs.
    // If the class lacks the interface, the exception leaves through escopo, which still destroys
    // the instance.
    InterfaceImportExtratoAntigo<fw::ProcessoImportExtrato>(p, kClasseConciliarImportExtratoAntigo)
        .SetImportado(true);
    // The aliases belong to the called process and are not those of this panel, even where they
    // look the same.
    p.AplicarTextos({{"pCodigoEmpresa", std::to_string(empresa_)},
                     {"pCodigoEstab", std::to_string(estab_)},
                     {"pContaCtb", std::to_string(conta_)},
                     {"pDetalharProcura", "1"}});
    p.Executar();
    // Copied while the process still exists, and under the root, so its messages appear beside
    // those of the import.
    CopiarMensagensImportExtratoAntigo(p.ControleMensagem(), fw::TnControleMensagem::Raiz, *this,
                                       fw::TnControleMensagem::Raiz);
}

void TVornDPImportExtrato::GerarLctosContabeis(fw::Data inicio, fw::Data fim) {
    // Without both dates there is no period to generate for, so the process is not even created.
    if (inicio.IsNull() || fim.IsNull()) return;
    auto& p = fw::CriarDMComo<fw::TnDMPowerParam>(kClasseGerarImportExtratoAntigo, nullptr,
                                                  kTagImportExtratoAntigo);
    const EscopoImportExtratoAntigo escopo{kClasseGerarImportExtratoAntigo};
    // Kept as a reference because the interface is needed twice: to set the flag now and to read
    // the generated lines after the save.
    auto& geracao =
        InterfaceImportExtratoAntigo<fw::GeracaoLctoImportExtrato>(p, kClasseGerarImportExtratoAntigo);
    geracao.SetImportado(true);
    // The dates are those returned by the import, which limits the generation to the period of
    // this statement.
    p.AplicarTextos({{"pCodigoEmpresa", std::to_string(empresa_)},
                     {"pCodigoEstab", std::to_string(estab_)},
                     {"pContaCtb", std::to_string(conta_)},
                     {"pDataInicial", inicio.ToString()},
                     {"pDataFinal", fim.ToString()}});
    p.Executar();
    // Executar alone does not finish the job: the rows are marked and then saved through the
    // process's own actions, in that order.
    p.ExecutarAction("miMarcarTodos");
    p.ExecutarAction("actGravar");
    // The set must be filled before escopo destroys the process. Date and sequence together form
    // the key, the same pair PreencherGrade builds from each row.
    for (const auto& [data, seq] : geracao.LinhasGeradas())
        geradas_.emplace(data, seq);
    CopiarMensagensImportExtratoAntigo(p.ControleMensagem(), fw::TnControleMensagem::Raiz, *this,
                                       fw::TnControleMensagem::Raiz);
}

// Every line of the statement's days: the reconciled ones with their entry's accounts and history, the others
// with what their bank description proposes (shown only).
void TVornDPImportExtrato::PreencherGrade(fw::Data inicio, fw::Data fim) {
    auto& grade = Resultado(kResultadoImportExtratoAntigo);
    // The grid was already emptied by ExecutarProcesso, so an import without a period simply shows
    // no rows.
    if (inicio.IsNull() || fim.IsNull()) return;
    auto& con = GetSessao().GetConexao();
    std::vector<fw::RegraGerarLctoCtb> lidas;
    // Rules are limited to this company and account, and are read once, before the loop, to be
    // matched in memory against every line.
    const auto regras =
        con.ExecuteQuery("select CODIGOHISTCTB, CFGCOMPLHISTCTB, DESCRBANCO, CONTACTBCPARTCRED, "
                         "CONTACTBCPARTDEB, AVALIARDESCR from "
                         "CONCBANCDEFCOMPL where CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = :pContaCtb "
                         "order by DESCRBANCO, "
                         "CODIGOHISTCTB",
                         {fw::Variant(empresa_), fw::Variant(static_cast<long long>(conta_))});
    // The query returns the credit counterpart before the debit one, so column 4 feeds
    // contaCpartDeb and column 3 contaCpartCred. Null accounts and histories become 0, while a
    // null AVALIARDESCR becomes 1.
    for (const auto& l : regras->Linhas())
        lidas.push_back({.historico = l[0].IsNull() ? 0 : l[0].AsInt(),
                         .template_ = TextoImportExtratoAntigo(l[1]),
                         .descricao = TextoImportExtratoAntigo(l[2]),
                         .contaCpartDeb = l[4].IsNull() ? 0 : l[4].AsInt64(),
                         .contaCpartCred = l[3].IsNull() ? 0 : l[3].AsInt64(),
                         .avaliar = l[5].IsNull() ? 1 : l[5].AsInt()});
    const fw::RegrasGerarLctoCtb porDescricao(std::move(lidas));
    // The text of history 0 is handed to each proposal; it is empty when the row is missing or
    // null.
    const auto h0 = con.ExecuteQuery("select DESCRHISTCTB from HISTORICOCTB where CODIGOHISTCTB = 0");
    const auto historico0 = h0->RecordCount() > 0 ? TextoImportExtratoAntigo(h0->Valor(0, 0)) : std::string();
    // The left join keeps lines without a ledger entry, with columns 10 to 13 null. The filter is
    // by date, both ends included, and not by import, so lines stored earlier for the same days
    // appear too. The code below reads columns by position, so new ones belong at the end.
    const auto linhas = con.ExecuteQuery(
        "select C.SEQLCTOBANC, C.CONCILLCTOCTB, C.DATALCTOBANC, C.NUMERODCTO, C.DESCRBANCO, "
        "C.IDENTIFLCTOBANC, "
        "C.NATURLCTO, C.VALORLCTO, C.ORIGEMDADO, C.CHAVELCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, "
        "L.CODIGOHISTCTB, "
        "L.COMPLHIST from CONCBANCLCTO C left join LCTOCTB L on L.CODIGOEMPRESA = "
        "C.CODIGOEMPRESA and L.CHAVELCTOCTB = C.CHAVELCTOCTB where C.CODIGOEMPRESA = :e and C.CODIGOESTAB = "
        ":s "
        "and C.CONTACTB = :c and C.DATALCTOBANC between :d1 and :d2 order by C.DATALCTOBANC, C.SEQLCTOBANC",
        {fw::Variant(empresa_), fw::Variant(estab_), fw::Variant(static_cast<long long>(conta_)),
         fw::Variant(inicio), fw::Variant(fim)});
    // Many lines can match the same faulty rule; the set reduces them to one warning each.
    std::set<std::string> inconsistentes;
    for (const auto& l : linhas->Linhas()) {
        grade.Append();
        const auto campo = [&](const char* nome, const fw::Variant& v) {
            fw::GravarAutomatico(grade.FieldByName(nome), v);
        };
        // Only "1" counts as reconciled; a null flag is shown as "0".
        const bool conciliada = TextoImportExtratoAntigo(l[1]) == "1";
        // A null nature is treated as 1, both in the grid and in the choice of the counterpart.
        const int natureza = l[6].IsNull() ? 1 : l[6].AsInt();
        campo("CODIGOEMPRESA", empresa_);
        campo("CODIGOESTAB", estab_);
        campo("SEQLCTOBANC", l[0]);
        campo("CONCILLCTOCTB", conciliada ? "1" : "0");
        campo("DATALCTOBANC", l[2]);
        campo("CONTACTB", static_cast<long long>(conta_));
        campo("NUMERODCTO", l[3]);
        campo("DESCRBANCO", l[4]);
        campo("IDENTIFLCTOBANC", l[5]);
        campo("NATURLCTO", natureza);
        campo("VALORLCTO", l[7]);
        campo("ORIGEMDADO", l[8]);
        if (conciliada) {
            campo("CHAVELCTOCTB", l[9]);
            campo("DEBITO", l[10]);
            campo("CREDITO", l[11]);
            // The counterpart is the side of the entry opposite to the bank's. With debit 1101 and
            // credit 4001, nature 1 shows 4001 and any other nature shows 1101.
            campo("CONTRAPARTIDA", natureza == 1 ? l[11] : l[10]);
            campo("CodigoHistCtb", l[12]);
            campo("ComplHist", l[13]);
            // Marks the lines whose entry was created in this run; lines reconciled in another way
            // keep the note empty.
            if (geradas_.contains({l[2].AsData(), l[0].AsInt64()}))
                campo("OBS", "Lançamento Contábil Gerado");
        } else {
            // From here the values are suggestions written to the grid alone. The debit, credit
            // and entry key columns stay unset, as there is no entry yet.
            const fw::LinhaGerarLctoCtb linha{.natureza = natureza,
                                              .documento = TextoImportExtratoAntigo(l[3]),
                                              .descricao = TextoImportExtratoAntigo(l[4])};
            // The result is a pointer and is passed on as it is, so the proposal has to cope with
            // a description that matches no rule.
            const auto* regra = porDescricao.Achar(linha.descricao);
            const auto p = fw::ProporGerarLctoCtb(linha, fw::Decimal(), regra, historico0);
            // The counterpart is optional; without one the column stays empty instead of showing
            // 0.
            if (p.contrapartida) campo("CONTRAPARTIDA", static_cast<long long>(*p.contrapartida));
            campo("CodigoHistCtb", p.historico);
            campo("ComplHist", p.complemento);
            // Reading regra here relies on the flag being raised only when a rule was matched.
            if (p.regraInconsistente)
                inconsistentes.insert(fmt::format("{} - {}", regra->historico, regra->template_));
        }
        grade.Post();
    }
    // Appending leaves the cursor on the last row, so it is moved back to the start for display.
    grade.First();
    // Warnings come after the rows are complete, in the sorted order of the set.
    for (const auto& i : inconsistentes)
        MsgTree(4,
                "Não foi possível identificar a configuração para geração do complemento, verifique: " + i);
}

// Reads the declaration defined above, which is therefore already built when this static is
// initialised.
static const fw::RegistrarClasse<TVornDPImportExtrato> regDPImportExtratoAntigo{
    kClasseImportExtratoAntigo, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclImportExtratoAntigo, kClasseImportExtratoAntigo)};

} // namespace vorn
