/*
 * Runs the accounting checks the user marks and gathers their findings in one result grid, from
 * which each finding can lead to the screen that corrects it. Checks are created by code through a
 * registry, so this process knows them only by number and by the interface they share. A run
 * validates the marks, reads the panel into a context, executes the checks one after another and
 * appends their findings as heading and detail rows. Hidden columns of a detail row carry the
 * class to open and its filters as JSON. The opening action reads them back from the current row,
 * together with the company remembered from the run.
 */
#include "core/audit_sped/VornDPAuditoriaContabil_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MarcasProcesso.h"
#include "framework/dm/TnAction.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseAuditoriaContabil = "TVornDPAuditoriaContabil";
constexpr const char* kResultadoAuditoriaContabil = "cdsAuditoria";
// The two values of the Titulo column. Heading is the lower one, so the final sort puts a heading
// above the details that share its Indice and Movimento.
constexpr int kTituloAuditoriaContabil = 1;
constexpr int kDetalheAuditoriaContabil = 2;

fw::ItemParam TextoAuditoriaContabil(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = TipoItemParam::Texto,
            .salvar = false};
}

fw::CampoResultado CampoTextoAuditoriaContabil(std::string nome, int tamanho, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::String,
            .tamanho = tamanho,
            .caption = std::move(caption)};
}

// The checks of the list, under their headings, in the order the list shows them.
std::string ListaAuditoriaContabil() {
    struct Grupo {
        const char* titulo;
        std::vector<std::pair<int, const char*>> checagens;
    };
    // The position sets the order on screen and the number identifies the check, so entries may be
    // moved freely. A number has to match the code under which its check is registered, or
    // ValidarDado refuses the mark.
    const std::vector<Grupo> grupos{
        {"Cadastros",
         {{3, "Contas Contábeis Duplicadas para Clientes"},
          {4, "Contas Contábeis Duplicadas para Fornecedores"},
          {5, "Verificar Contas de Clientes/Fornecedores conforme Reserva do Grupo"},
          {6, "Verificar Contas Duplicadas no Grupo de Clientes/Fornecedores"},
          {14, "Verificar Relacionamento de Contas Padrões com Plano Referencial"},
          {11, "Verificar Relacionamento de Contas Específicas com Plano Referencial"},
          {22, "Verificar empresa sem Configuração de Zeramento"},
          {25, "Verificar Plano de Contas com contas Analíticas no mesmo nível das contas Sintéticas"},
          {26, "Verificar Empresa sem definição de contas (Sped Patrimônio Líquido)"},
          {27, "Verificar Empresa sem definição de contas (Sped Contas de Compensação)"},
          {28, "Verificar Empresa sem definição de contas (Sped Outras Contas)"},
          {29, "Empresa sem Opção de Ecd-Sped Contábil no período informado"}}},
        {"Lançamentos",
         {{15, "Verificar Lançamento sem Filtro de Origem ZZ"},
          {16, "Verificar Data Lançamento maior que o Encerramento do Estabelecimento"},
          {17, "Verificar Data da Transação do Lançamento Contábil"},
          {19, "Verificar Diferença Débito/Crédito do Lançamento Contábil"},
          {1, "Verificar Lançamentos em Contas Sintéticas"},
          {9, "Verificar Problemas nas Transações Contábeis para SPED"},
          {12, "Verificar Lançamento Extemporâneo"}}},
        {"Centro de Custos",
         {{7, "Verificar Lançamentos em Centros de Custos Sintéticos"},
          {8, "Verificar Lançamentos em Contas sem Distribuição Gerencial"},
          {2, "Verificar Lançamentos com Diferença Gerencial"},
          {10, "Verificar Lançamentos conforme Conta Contábil X Centro de Custos"}}},
        {"Demonstrações",
         {{13, "Verificar Demonstração DRE com mais de um nível de classificação no Detalhe"},
          {18, "Verificar DRE com Configuração de Resultado Agrupado"}}},
        {"Ecd-Sped Contábil",
         {{20, "Verificar Opção \"Houve Mudança de Plano de Contas\" sem informação de alteração do plano no "
               "Período"},
          {21, "Verificar necessidade de Cadastro de Participante"},
          {23, "Verificar Opção Sped Contábil \"Utiliza plano referencial\""},
          {24, "Verificar Opção Sped Contábil \"Gerar Centro de Custos\""},
          {30, "Verificar Opção Sped Contábil \"Número de Ordem do Livro\""}}}};
    std::string lista;
    for (const auto& g : grupos) {
        // Group titles stand bare and checks carry a leading asterisk and their code, as in
        // "Cadastros;*Contas Contábeis Duplicadas para Clientes=3;*Contas Contábeis Duplicadas
        // para Fornecedores=4". The separator is left out before the very first title only.
        lista += (lista.empty() ? "" : ";") + std::string(g.titulo);
        for (const auto& [codigo, caption] : g.checagens)
            lista += fmt::format(";*{}={}", caption, codigo);
    }
    return lista;
}

// The two dates are not marked as required because a run with pEhConfLctoCtb set to 1 does without
// them; ExecutarProcesso asks for them in the other case. That flag and the two date-time items
// are hidden from the panel but are still read by LerContexto.
const fw::DeclaracaoProcesso kDeclAuditoriaContabil{
    .caption = "Auditoria Dados Contábeis",
    .itens = {{.alias = "pCodigoEmpresa",
               .caption = "Empresa",
               .dicionario = "CODIGOEMPRESA",
               .requerido = true,
               .salvar = false},
              {.alias = "pAuditoria",
               .caption = "Auditoria",
               .tipo = TipoItemParam::CheckListAgrupado,
               .padrao = "0",
               .salvar = false,
               .listaValores = ListaAuditoriaContabil()},
              {.alias = "pDataInicial",
               .caption = "Data Inicial",
               .hint = "Informe a data inicial",
               .tipo = TipoItemParam::Data,
               .salvar = false},
              {.alias = "pDataFinal",
               .caption = "Data Final",
               .hint = "Informe a data final",
               .tipo = TipoItemParam::Data,
               .salvar = false},
              TextoAuditoriaContabil("pCodigoUsuario", "Usuário"),
              {.alias = "pEhConfLctoCtb",
               .caption = "Conferência de Lançamentos",
               .hint = "Informe se é conferência de lançamentos contábeis",
               .tipo = TipoItemParam::Texto,
               .padrao = "0",
               .visivel = false,
               .salvar = false},
              {.alias = "pDataHoraInicial",
               .caption = "Data e Hora Inicial",
               .hint = "Informe a data e hora inicial em que efetuou os lançamentos",
               .tipo = TipoItemParam::DataHora,
               .visivel = false,
               .salvar = false},
              {.alias = "pDataHoraFinal",
               .caption = "Data e Hora Final",
               .hint = "Informe a data e hora final em que efetuou os lançamentos",
               .tipo = TipoItemParam::DataHora,
               .visivel = false,
               .salvar = false},
              TextoAuditoriaContabil("pCodigoPlanoRefer", "Plano Referencial")},
    .resultados =
        {{.nome = kResultadoAuditoriaContabil,
          .campos = {CampoTextoAuditoriaContabil("Movimento", 50, "Movimento"),
                     {.nome = "ChaveLcto", .tipo = TipoCampo::Largeint, .caption = "Nr Lcto"},
                     {.nome = "ContaContabil", .tipo = TipoCampo::Largeint, .caption = "Conta Contábil"},
                     CampoTextoAuditoriaContabil("Descricao", 300, "Descrição da Auditoria"),
                     CampoTextoAuditoriaContabil("FieldNameChave", 50, "Chave"),
                     {.nome = "Indice", .tipo = TipoCampo::Integer, .caption = "Índice"},
                     {.nome = "Titulo", .tipo = TipoCampo::Integer, .caption = "Título"},
                     CampoTextoAuditoriaContabil("NomePessoa", 100, "Pessoa"),
                     CampoTextoAuditoriaContabil("DescrConta", 100, "Descrição da Conta"),
                     CampoTextoAuditoriaContabil("DATAMODULE", 100, "Módulo"),
                     CampoTextoAuditoriaContabil("FILTROS", 1000, "Filtros"),
                     {.nome = "TIPOTELA", .tipo = TipoCampo::Integer, .caption = "Tipo de Tela"},
                     CampoTextoAuditoriaContabil("Cadastro", 100, "Cadastro")},
          .totaisGrade = false}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\130 Auditoria",
               .caption = "Auditoria Dados Contábeis",
               .ordem = 10}},
};

std::map<int, FabricaChecagemAuditoria::Criador>& ChecagensAuditoriaContabil() {
    // A local static is built on first use, so a check registered during the start-up of another
    // source file finds the map ready, whatever the order in which the files are initialized.
    static std::map<int, FabricaChecagemAuditoria::Criador> checagens;
    return checagens;
}

void ExigirCodigoAuditoriaContabil(int codigo) {
    if (codigo < FabricaChecagemAuditoria::kPrimeiroCodigo ||
        codigo > FabricaChecagemAuditoria::kUltimoCodigo)
        throw fw::ENError(fmt::format("Código de auditoria fora de {} a {}: {}",
                                      FabricaChecagemAuditoria::kPrimeiroCodigo,
                                      FabricaChecagemAuditoria::kUltimoCodigo, codigo));
}

// A date-time item read leniently: an empty or unreadable text is no moment.
fw::DataHora DataHoraAuditoriaContabil(const fw::TnpqParamItem& item) {
    return fw::DataHora::TryParse(fw::Trim(item.GetAsString())).value_or(fw::DataHora());
}

// Registers and processes a finding without an entry key may still open.
constexpr const char* kCadastrosSemChaveAuditoria[] = {
    "TVornDPArrumarContaCtbDuplicada", "TVornDPZeramentoLctoCtb",
    "TVornDPAjustarApelidoPlanoEspec", "TNurexDMParticipante",
    "TVornDMCfgZeramentoCtb",          "TVornDMPlanoEspec"};

// The members of a finding's filters, in order, each value as text.
std::vector<std::pair<std::string, std::string>> MembrosAchadoAuditoria(const std::string& filtros) {
    std::vector<std::pair<std::string, std::string>> membros;
    // A finding without filters is valid and gives no members; the screen then opens without
    // preset values.
    if (fw::Trim(filtros).empty()) return membros;
    // With exceptions switched off, malformed text gives a discarded value that is not an object,
    // so the next test refuses it together with arrays and bare values. The ordered type keeps the
    // members in the order they were written.
    const auto doc = nlohmann::ordered_json::parse(filtros, nullptr, false);
    if (!doc.is_object()) throw fw::ENError("Os filtros da auditoria não são um objeto JSON.");
    // A string is taken without its quotes and anything else as its JSON text: "12" and 12 both
    // give 12, and true gives true.
    for (const auto& [nome, valor] : doc.items())
        membros.emplace_back(nome, valor.is_string() ? valor.get<std::string>() : valor.dump());
    return membros;
}

// A filter's text as the value of the field it names: a number, a date, or the text itself.
Variant ValorFiltroAuditoria(const fw::TnField* campo, const std::string& texto) {
    // A name the screen does not know has no field and is treated as text. That case returns in
    // the default branch, so the error at the end can rely on the field being present.
    const auto tipo = campo ? campo->Tipo() : TipoCampo::String;
    switch (tipo) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        try {
            std::size_t fim = 0;
            const long long n = std::stoll(texto, &fim);
            // stoll stops at the first character that does not fit, so the end position must equal
            // the length: "120" is accepted, while "120A" stops at 3 of 4 and is refused. An empty
            // or overflowing text throws, is caught here and falls through to the same error.
            if (fim == texto.size()) return Variant(n);
        } catch (const std::exception&) {
        }
        break;
    case TipoCampo::Date:
        if (const auto d = fw::Data::TryParse(texto)) return Variant(*d);
        break;
    default:
        return Variant(texto);
    }
    throw fw::ENError(fmt::format("Valor inválido no filtro da auditoria para {}: {}", campo->Nome(), texto));
}

} // namespace

void FabricaChecagemAuditoria::Registrar(int codigo, Criador criador) {
    ExigirCodigoAuditoriaContabil(codigo);
    // An existing entry is not overwritten: emplace leaves it in place and the second registration
    // of a code fails. Use Trocar to replace a check on purpose.
    if (!ChecagensAuditoriaContabil().emplace(codigo, std::move(criador)).second)
        throw fw::ENError(fmt::format("Auditoria {} já registrada", codigo));
}

void FabricaChecagemAuditoria::Remover(int codigo) {
    ChecagensAuditoriaContabil().erase(codigo);
}

// Puts another creator in place and returns the previous one, so the caller can restore it with a
// second call. If the code had no creator, the returned one is empty, and passing that back
// removes the entry again.
FabricaChecagemAuditoria::Criador FabricaChecagemAuditoria::Trocar(int codigo, Criador criador) {
    ExigirCodigoAuditoriaContabil(codigo);
    auto& atual = ChecagensAuditoriaContabil()[codigo];
    auto anterior = std::move(atual);
    atual = std::move(criador);
    // An empty creator left in the map would be found by Criar and throw when called, so the entry
    // is erased instead. The reference must not be used after this point.
    if (!atual) ChecagensAuditoriaContabil().erase(codigo);
    return anterior;
}

// Returns null for a code without a registered check; ValidarDado turns that into an error and
// ExecutarProcesso passes over it.
std::unique_ptr<IChecagemAuditoria> FabricaChecagemAuditoria::Criar(int codigo) {
    const auto& checagens = ChecagensAuditoriaContabil();
    const auto it = checagens.find(codigo);
    return it == checagens.end() ? nullptr : it->second();
}

TVornDPAuditoriaContabil::TVornDPAuditoriaContabil(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclAuditoriaContabil) {
    // These columns are hidden, not dropped: AbrirAchado decides from them what to open, and the
    // rename takes the person's name from them.
    for (const char* campo : {"FieldNameChave", "Indice", "Titulo", "NomePessoa", "DescrConta", "DATAMODULE",
                              "FILTROS", "TIPOTELA", "Cadastro"})
        Resultado(kResultadoAuditoriaContabil).FieldByName(campo).SetVisible(false);
}

void TVornDPAuditoriaContabil::DepoisConfigurar() {
    TnDMPowerParamTab::DepoisConfigurar();
    auto& abrir = AddAction("actAbrirLcto", "Cadastro", [this](fw::TnAction&) { AbrirAchado(); });
    abrir.SetHint("Cadastro");
    abrir.SetAtalho("Ctrl+Enter");
    // Attaches the action to the result grid; AbrirAchado then works on the row where that dataset
    // stands.
    fw::PublicarAcaoDoResultado(*this, "actAbrirLcto", kResultadoAuditoriaContabil);
    SetTemAlteracao(false);
}

std::string TVornDPAuditoriaContabil::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

// Reads the marks leniently: codes outside the limits are dropped and a repeated code counts once,
// in the order of first appearance, so "14;3;14" gives 14 and 3. Refusing wrong values is left to
// ValidarDado.
std::vector<int> TVornDPAuditoriaContabil::CodigosAuditoria(const std::string& texto) {
    std::vector<int> codigos;
    for (const auto& parte : fw::StrToStrArray(texto, ";")) {
        const int codigo = fw::InteiroOuZero(parte);
        if (codigo < FabricaChecagemAuditoria::kPrimeiroCodigo ||
            codigo > FabricaChecagemAuditoria::kUltimoCodigo)
            continue;
        if (std::find(codigos.begin(), codigos.end(), codigo) == codigos.end()) codigos.push_back(codigo);
    }
    return codigos;
}

void TVornDPAuditoriaContabil::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    auto& item = Param("pAuditoria");
    bool marcada = false;
    // "0" is the list's value with nothing marked.
    for (const auto& parte : fw::StrToStrArray(item.GetAsString(), ";")) {
        const auto valor = fw::Trim(parte);
        if (valor.empty() || valor == "0") continue;
        // Stricter than CodigosAuditoria: a value that is no number becomes 0 and is refused like
        // any code out of range. The check is created here just to learn whether one is
        // registered, and is discarded at once.
        const int codigo = fw::InteiroOuZero(valor);
        if (codigo < FabricaChecagemAuditoria::kPrimeiroCodigo ||
            codigo > FabricaChecagemAuditoria::kUltimoCodigo || !FabricaChecagemAuditoria::Criar(codigo))
            throw fw::EnParam("pAuditoria",
                              fmt::format("{}: \"{}\" não é uma das verificações da lista ({} a {}).",
                                          item.Caption(), valor, FabricaChecagemAuditoria::kPrimeiroCodigo,
                                          FabricaChecagemAuditoria::kUltimoCodigo));
        marcada = true;
    }
    // Reached with an empty text, or with nothing but blanks and "0" between the separators.
    if (!marcada)
        throw fw::EnParam("pAuditoria", fmt::format("{}: marque ao menos uma verificação.", item.Caption()));
}

ContextoAuditoria TVornDPAuditoriaContabil::LerContexto() {
    ContextoAuditoria contexto{.sessao = GetSessao()};
    contexto.codigoEmpresa = fw::InteiroOuZero(Param("pCodigoEmpresa").GetAsString());
    const auto usuario = fw::Trim(Param("pCodigoUsuario").GetAsString());
    // Zero is a possible user code but also what InteiroOuZero gives for unreadable text, so "0"
    // is recognized by its text. "0" gives 0 and "12" gives 12, while an empty text or "abc" gives
    // -1, meaning no user was named.
    const bool numero = !usuario.empty() && (usuario == "0" || fw::InteiroOuZero(usuario) != 0);
    contexto.codigoUsuario = numero ? fw::InteiroOuZero(usuario) : -1;
    contexto.porDigitacao = fw::Trim(Param("pEhConfLctoCtb").GetAsString()) == "1";
    contexto.dataHoraInicial = DataHoraAuditoriaContabil(Param("pDataHoraInicial"));
    contexto.dataHoraFinal = DataHoraAuditoriaContabil(Param("pDataHoraFinal"));
    // Missing or unreadable dates become null here without complaint; ExecutarProcesso decides
    // whether this run needs them.
    contexto.dataInicial = Param("pDataInicial").TentarData().value_or(fw::Data());
    contexto.dataFinal = Param("pDataFinal").TentarData().value_or(fw::Data());
    contexto.codigoPlanoRefer = fw::InteiroOuZero(Param("pCodigoPlanoRefer").GetAsString());
    return contexto;
}

void TVornDPAuditoriaContabil::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    auto& ds = Resultado(kResultadoAuditoriaContabil);
    // Emptied before the tests that may throw, so a refused run does not leave the findings of an
    // earlier one on screen.
    ds.EmptyDataSet();
    const auto contexto = LerContexto();
    GetSessao().ExigirEmpresa(contexto.codigoEmpresa);
    // Kept because the user may change the panel after the run: actions on a finding must use the
    // company that was checked, not the one now typed.
    codigoEmpresaExecutado_ = contexto.codigoEmpresa;
    const auto codigos = CodigosAuditoria(Param("pAuditoria").GetAsString());
    // The checks on the referential plan cannot run without one: refused before any check runs.
    const auto marcada = [&codigos](int codigo) {
        return std::find(codigos.begin(), codigos.end(), codigo) != codigos.end();
    };
    // Checks 11 and 14 share this precondition; when both are marked, the message names 11.
    if (contexto.codigoPlanoRefer == 0 && (marcada(11) || marcada(14)))
        throw fw::EnParam(
            "pCodigoPlanoRefer",
            fmt::format("A auditoria {} está marcada, favor relacionar um Plano Referencial.",
                        marcada(11) ? "Verificar Relacionamento de Contas Específicas com Plano referencial"
                                    : "Verificar Relacionamento de Contas Padrões com Plano referencial"));
    // A run by typing time leaves both dates optional. In every other run a null date stops the
    // process before any check reads data.
    if (!contexto.porDigitacao) {
        if (contexto.dataInicial.IsNull()) throw fw::EnParam("pDataInicial", "Informe a data inicial");
        if (contexto.dataFinal.IsNull()) throw fw::EnParam("pDataFinal", "Informe a data final");
    }
    ds.DisableControls();
    // Turns the controls back on when the function is left by any road, including a cancellation
    // or a check that throws; otherwise the grid would stay frozen.
    struct Reabilitar {
        fw::TnClientDataSet& ds;
        ~Reabilitar() { ds.EnableControls(); }
    } reabilitar{ds};
    // Progress by check: each reads its data in a few statements.
    Progresso().Iniciar(static_cast<std::int64_t>(codigos.size()), "Verificando...");
    for (const int codigo : codigos) {
        // Cancellation is looked at between checks, so from here a check that has started runs to
        // its end. Its findings are in the grid before the next test.
        VerificarCancelamento();
        auto checagem = FabricaChecagemAuditoria::Criar(codigo);
        if (!checagem) continue;
        Progresso().Texto(checagem->Titulo() + "...");
        AcrescentarAchados(ds, codigo, *checagem, checagem->Executar(contexto));
        Progresso().Avancar();
    }
    // Sorted after the last append, which lets the checks run in any order. Within one Indice and
    // Movimento, headings come first and details follow by entry key. First then leaves the cursor
    // on a definite row for the opening action.
    ds.SetIndexFieldNames("Indice;Movimento;Titulo;ChaveLcto");
    ds.First();
}

// Writes one check's findings as rows. The check's code is the default group; a finding may name
// another one in its indice, and its heading then goes to that group as well.
void TVornDPAuditoriaContabil::AcrescentarAchados(fw::TnClientDataSet& ds, int indice,
                                                  const IChecagemAuditoria& checagem,
                                                  const std::vector<AchadoAuditoria>& achados) {
    // Without this exit, a check that found nothing would still get a heading.
    if (achados.empty()) return;
    // Cuts the text to the size the field declares, on a UTF-8 boundary, and stores an empty text
    // as null, which AbrirAchado reads back as empty.
    const auto texto = [&ds](const char* campo, const std::string& s) {
        const auto tamanho = static_cast<std::size_t>(ds.FieldByName(campo).Tamanho());
        ds.FieldByName(campo).SetValue(s.empty() ? Variant() : Variant(fw::CortarUTF8(s, tamanho)));
    };
    // Zero and negative numbers become null. AbrirAchado depends on this: a null ChaveLcto is how
    // it recognizes a finding without an entry key.
    const auto numero = [&ds](const char* campo, std::int64_t n) {
        ds.FieldByName(campo).SetValue(n > 0 ? Variant(n) : Variant());
    };
    // A check that gives no heading of its own gets one under its title.
    const bool comTitulos =
        std::any_of(achados.begin(), achados.end(), [](const auto& a) { return a.titulo; });
    // Adds a complete heading row of its own, from Append to Post. It sets no module, and
    // AbrirAchado ignores rows with the heading value.
    const auto titulo = [&](const TituloAuditoria& t, int grupo) {
        ds.Append();
        ds.FieldByName("Indice").SetValue(Variant(grupo));
        ds.FieldByName("Titulo").SetValue(Variant(kTituloAuditoriaContabil));
        ds.FieldByName("FieldNameChave").SetValue(Variant("Titulo"));
        ds.FieldByName("TIPOTELA").SetValue(Variant(0));
        texto("Movimento", t.movimento);
        texto("Descricao", t.descricao);
        numero("ChaveLcto", t.chaveLcto);
        numero("ContaContabil", t.contaContabil);
        ds.Post();
    };
    if (!comTitulos) titulo({.descricao = checagem.Titulo()}, indice);
    for (const auto& a : achados) {
        const int grupo = a.indice.value_or(indice);
        // Has to come before the Append below: both write to the dataset's current record, so a
        // heading started later would break into the half-filled detail.
        if (a.titulo) titulo(*a.titulo, grupo);
        ds.Append();
        ds.FieldByName("Indice").SetValue(Variant(grupo));
        ds.FieldByName("Titulo").SetValue(Variant(kDetalheAuditoriaContabil));
        texto("Movimento", a.movimento);
        numero("ChaveLcto", a.chaveLcto);
        numero("ContaContabil", a.contaContabil);
        texto("Descricao", a.descricao);
        texto("NomePessoa", a.nomePessoa);
        texto("DescrConta", a.descrConta);
        texto("Cadastro", a.cadastro);
        texto("FieldNameChave", a.fieldNameChave);
        texto("DATAMODULE", a.dataModule);
        // The JSON is stored whole and does not go through the cutting helper, because a shortened
        // text could no longer be parsed when the finding is opened. A finding without filters
        // leaves the column null.
        if (!a.filtros.empty()) {
            auto filtros = nlohmann::ordered_json::object();
            for (const auto& [nome, valor] : a.filtros)
                filtros[nome] = valor;
            ds.FieldByName("FILTROS").SetValue(Variant(filtros.dump()));
        }
        ds.FieldByName("TIPOTELA").SetValue(Variant(static_cast<int>(a.tipoTela)));
        ds.Post();
    }
}

// Chooses what to open from the current row. Tests run from the general to the special: usable
// row, named class, entry key or listed exception, then register or process, and two process
// classes have a road of their own before the general one.
void TVornDPAuditoriaContabil::AbrirAchado() {
    auto& ds = Resultado(kResultadoAuditoriaContabil);
    // The dataset's state is tested before a field is read, since there is no current row to read
    // in a closed or empty one.
    if (!ds.Active() || ds.IsEmpty() || ds.FieldByName("Titulo").AsInteger() == kTituloAuditoriaContabil)
        return;
    const auto texto = [&ds](const char* campo) {
        return ds.FieldByName(campo).IsNull() ? std::string() : ds.FieldByName(campo).AsString();
    };
    const auto classe = texto("DATAMODULE");
    if (classe.empty()) return;
    // Without an entry key, only the classes in the list above are opened; for the others the
    // action does nothing.
    if (ds.FieldByName("ChaveLcto").IsNull() &&
        std::find(std::begin(kCadastrosSemChaveAuditoria), std::end(kCadastrosSemChaveAuditoria), classe) ==
            std::end(kCadastrosSemChaveAuditoria))
        return;
    const auto filtros = texto("FILTROS");
    // Registers leave here, so every class comparison below deals with a process.
    if (ds.FieldByName("TIPOTELA").AsInteger() == static_cast<int>(TipoTelaAuditoria::Cadastro)) {
        AbrirCadastroAchado(classe, filtros);
        return;
    }
    if (classe == "TVornDPArrumarContaCtbDuplicada") {
        ArrumarContaDuplicada(ds);
        return;
    }
    if (classe == "TVornDPManutencaoContaCtb") {
        // The answer is the position of the button in the list: 0 renames the account, 1 opens the
        // maintenance process, and 2, also the default, does nothing. Reordering the buttons means
        // changing the tests below.
        const int resposta = GetSessao().Dialogos().Perguntar(
            {.id = "TVornDPAuditoriaContabil.DescricaoConta",
             .texto =
                 fmt::format("A descrição da conta contábil: \"{}\" difere do nome da pessoa: \"{}\". O que "
                             "deseja fazer?",
                             texto("DescrConta"), texto("NomePessoa")),
             .tipo = fw::TipoDialogo::Confirmacao,
             .botoes = {"Alterar descrição da conta contábil", "Chamar processo de manutenção de contas",
                        "Cancelar"},
             .padrao = 2});
        if (resposta == 0) AtualizarDescrPlanoEspec();
        if (resposta == 1) AbrirProcessoAchado(classe, filtros);
        return;
    }
    AbrirProcessoAchado(classe, filtros);
}

void TVornDPAuditoriaContabil::AbrirCadastroAchado(const std::string& classe, const std::string& filtros) {
    const auto membros = MembrosAchadoAuditoria(filtros);
    // Each member converted by the field it names, read from a first instance of the register.
    auto tela = fw::CriarDMNovo(classe);
    // Destroys the instance on every way out, including the errors thrown below and the return
    // after the client has taken over the opening.
    struct Destruir {
        fw::PtrDM& dm;
        ~Destruir() { fw::DestruirDMDefinitivo(dm); }
    } destruir{tela};
    auto* cadastro = dynamic_cast<fw::TnDMClientDataSet*>(tela.get());
    if (!cadastro)
        throw fw::ENError(fmt::format("A auditoria não indica um cadastro para abrir: {}", classe));
    std::vector<std::pair<std::string, Variant>> valores;
    // All values are converted before anything is shown, so a filter that does not fit its field
    // stops here and not in a half-opened screen.
    for (const auto& [nome, valor] : membros)
        valores.emplace_back(nome, ValorFiltroAuditoria(cadastro->CDS().FindField(nome), valor));
    // The register reads only the finding's record, the values bound, whatever selection it asks for.
    const auto preparar = [valores](fw::TnDM& dm) {
        // With no filters the register keeps its usual selection, and nothing is fetched here.
        if (valores.empty()) return;
        auto& t = dynamic_cast<fw::TnDMClientDataSet&>(dm);
        t.SetVerificaSelecaoManual("");
        t.SetRegistroFixo(valores);
        t.FetchRegistros();
    };
    // A missing referential relation can be typed in at once.
    std::function<void(fw::TnDM&)> novaLinha;
    if (classe == "TVornDMPlanoEspecPlanoRefer")
        novaLinha = [valores](fw::TnDM& dm) {
            auto& t = dynamic_cast<fw::TnDMClientDataSet&>(dm);
            // Tests the result of the fetch, so it has to run after the preparation: an existing
            // relation is shown as it is, and only a missing one gets a new row. The row is left
            // unposted for the user to complete.
            if (!t.CDS().IsEmpty()) return;
            t.CDS().Append();
            for (const auto& [nome, valor] : valores)
                if (auto* f = t.CDS().FindField(nome)) f->SetValue(valor);
        };
    // When the client accepts the request, it opens the class there with these two steps and the
    // local instance is dropped. Otherwise the same steps run below on the local instance, in the
    // same order.
    if (fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Tela,
                                    .classe = classe,
                                    .preparar = preparar,
                                    .aoMostrar = novaLinha}))
        return;
    preparar(*cadastro);
    if (novaLinha) novaLinha(*cadastro);
    // The modal call has to end before the function does, as the guard above then destroys the
    // screen being shown.
    GetSessao().Servico<fw::FormulariosAbertos>().ShowFormModal(*cadastro);
}

// Opens a process with its panel filled from the finding. Here the filter names are parameter
// aliases, not field names, and the values stay text, so no conversion takes place as it does for
// registers.
void TVornDPAuditoriaContabil::AbrirProcessoAchado(const std::string& classe, const std::string& filtros) {
    const auto membros = MembrosAchadoAuditoria(filtros);
    const auto preencher = [membros](fw::TnDM& dm) {
        auto& processo = dynamic_cast<fw::TnDMPowerParam&>(dm);
        for (const auto& [alias, valor] : membros)
            processo.Param(alias).SetValue(valor);
    };
    auto processo = fw::CriarDMNovo(classe);
    struct Destruir {
        fw::PtrDM& dm;
        ~Destruir() { fw::DestruirDMDefinitivo(dm); }
    } destruir{processo};
    // Refuses a class that is not a process before the filling step, whose reference cast would
    // otherwise fail with an error that says nothing about the audit.
    if (!dynamic_cast<fw::TnDMPowerParam*>(processo.get()))
        throw fw::ENError(fmt::format("A auditoria não indica um processo para abrir: {}", classe));
    // Every alias is checked here, before the browser is told to open it.
    preencher(*processo);
    if (fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Processo,
                                    .classe = classe,
                                    .executavel = true,
                                    .preparar = preencher}))
        return;
    // The process is shown with its panel filled and is not executed from here; the user starts
    // it.
    GetSessao().Servico<fw::FormulariosAbertos>().ShowFormModal(*processo);
}

void TVornDPAuditoriaContabil::ArrumarContaDuplicada(fw::TnClientDataSet& ds) {
    // The whole reserve pattern comes from the finding's filters, never from the cut key column.
    const auto membros = MembrosAchadoAuditoria(
        ds.FieldByName("FILTROS").IsNull() ? std::string() : ds.FieldByName("FILTROS").AsString());
    // A filter that is absent leaves its text empty, and the process is then given that empty
    // value. Names are compared through MesmoTexto and other members are ignored.
    std::string classif;
    std::string descr;
    for (const auto& [nome, valor] : membros) {
        if (fw::MesmoTexto(nome, "pClassifConta")) classif = valor;
        if (fw::MesmoTexto(nome, "pDescrConta")) descr = valor;
    }
    // The company comes from the run that produced the finding, not from the filters or the panel.
    const auto empresa = std::to_string(codigoEmpresaExecutado_);
    const auto preencher = [empresa, classif, descr](fw::TnDM& dm) {
        auto& processo = dynamic_cast<fw::TnDMPowerParam&>(dm);
        processo.Param("pCodigoEmpresa").SetValue(empresa);
        processo.Param("pClassifConta").SetValue(classif);
        processo.Param("pDescrConta").SetValue(descr);
    };
    auto processo = fw::CriarDMNovo("TVornDPArrumarContaCtbDuplicada");
    struct Destruir {
        fw::PtrDM& dm;
        ~Destruir() { fw::DestruirDMDefinitivo(dm); }
    } destruir{processo};
    preencher(*processo);
    if (fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Processo,
                                    .classe = "TVornDPArrumarContaCtbDuplicada",
                                    .executavel = true,
                                    .preparar = preencher}))
        return;
    // Unlike AbrirProcessoAchado, this executes the process directly when the client does not take
    // the request, without showing its panel first.
    dynamic_cast<fw::TnDMPowerParam&>(*processo).Executar();
}

// The account is renamed by the company-chart module, so that its checks hold on this road too.
void TVornDPAuditoriaContabil::AtualizarDescrPlanoEspec() {
    auto& ds = Resultado(kResultadoAuditoriaContabil);
    // Both are needed: the person's name becomes the new description, and ChaveLcto identifies the
    // account to change.
    if (ds.FieldByName("NomePessoa").IsNull() || ds.FieldByName("ChaveLcto").IsNull()) return;
    // The rename happens apart from the run and writes data, so the right to the company is
    // demanded again.
    GetSessao().ExigirEmpresa(codigoEmpresaExecutado_);
    auto modulo = fw::CriarDMNovo("TVornDMPlanoEspec");
    struct Destruir {
        fw::PtrDM& dm;
        ~Destruir() { fw::DestruirDMDefinitivo(dm); }
    } destruir{modulo};
    auto& plano = dynamic_cast<fw::TnDMClientDataSet&>(*modulo);
    plano.SetPodeConfigurarVisual(false);
    plano.SetVerificaSelecaoManual("");
    // For this kind of finding ChaveLcto holds the account number, not an entry's key, hence its
    // use as CONTACTB. Fixing company and account before the fetch limits the edit to that one
    // record.
    plano.SetRegistroFixo({{"CODIGOEMPRESA", Variant(codigoEmpresaExecutado_)},
                           {"CONTACTB", Variant(ds.FieldByName("ChaveLcto").AsInt64())}});
    plano.FetchRegistros();
    auto& conta = plano.CDS();
    // The account may have been removed since the run; in that case nothing is written.
    if (conta.IsEmpty()) return;
    conta.Edit();
    // The account's description holds 50 characters; a longer name is cut there.
    conta.FieldByName("DESCRCONTA")
        .SetValue(Variant(fw::CortarUTF8(ds.FieldByName("NomePessoa").AsString(), 50)));
    // Post closes the edit in the module's dataset; Salvar then saves the change, so both are
    // needed in this order.
    conta.Post();
    plano.Salvar();
}

// Registers the process under its class name when the program starts. It stands last because the
// actions are built from the declaration above, which must already be initialized.
static const fw::RegistrarClasse<TVornDPAuditoriaContabil> regDPAuditoriaContabil{
    kClasseAuditoriaContabil, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclAuditoriaContabil, kClasseAuditoriaContabil)};

} // namespace vorn
