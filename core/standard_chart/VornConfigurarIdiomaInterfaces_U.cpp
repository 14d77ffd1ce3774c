/*
 * Loads a chart's account descriptions into an editable grid with one column per language, and
 * writes the edits back to the language table. The configuration object supplies the connection,
 * the table and key names, the languages and the grid. Fields are created first, then filled from
 * a query wrapped to look like the grid's own columns. Each language column has an ORIGINAL twin
 * holding the last loaded or saved text; comparing the two sets ALTERADO, and both saving and
 * restoring touch only rows where it is 1. Saving commits to the database before the grid is
 * marked clean.
 */
#include "core/standard_chart/VornConfigurarIdiomaInterfaces_U.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/EscapesSQL.h"
#include "framework/db/Filtros.h"
#include "framework/db/MergePreparado.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/TradutorTermo.h"

#include <fmt/format.h>

#include <memory>
#include <stdexcept>

namespace vorn {
namespace {

constexpr int kTamanhoClassifIdiomas = 30;
// Must hold the classification, the separator and the description together: 30 + 3 + 100 = 133
// characters fit.
constexpr int kTamanhoDescricaoContaIdiomas = 140;
constexpr int kTamanhoDescricaoPlanoIdiomas = 100;
// Wider than the table, so that a long text reaches the save, which names the account, instead of being cut.
constexpr int kTamanhoCampoIdiomaGrade = 200;

// The query's columns: the chart's key, account, type, classification and description, then one text per
// language.
constexpr std::size_t kClassifConsultaIdiomas = 3;
constexpr std::size_t kDescricaoConsultaIdiomas = 4;
constexpr std::size_t kPrimeiroIdiomaConsulta = 5;

// The order here is what the column positions above count on. P is the chart's table, and I0, I1
// and so on are the joins made by JuncoesIdiomas in the same language order, so with two languages
// their texts land at positions 5 and 6.
std::string ColunasIdiomasSelect(const IConfigIdiomas& config) {
    std::string colunas = fmt::format("P.{}, P.{}, P.TIPOCONTA, P.CLASSIFCONTA, P.DESCRCONTA",
                                      config.CampoChave(), config.CampoConta());
    for (std::size_t i = 0; i < config.GetIdiomas().size(); ++i)
        colunas += fmt::format(", I{}.DESCRCONTA", i);
    return colunas;
}

// The query's row seen as the grid's columns, so that the grid is filled straight from it: each value is
// read from the database once, the ORIGINAL twin of a language column repeats its text, ALTERADO is 0 and
// DESCRCONTA, "classification - description", is put together here (the classification trimmed). A text
// read again in the same row comes from the copy kept of it. The query is bound and opened before it is
// wrapped.
class ConsultaGradeIdiomas final : public fw::Comando {
public:
    // The base class is initialised before the members, so the SQL text is read from `consulta`
    // before the pointer is moved away.
    ConsultaGradeIdiomas(std::unique_ptr<fw::Comando> consulta, const IConfigIdiomas& config)
        : fw::Comando(consulta->Sql(), {}), consulta_(std::move(consulta)) {
        // These columns have the same names and order as the fields created by
        // CriarDataSetTraducao; a change in one list has to be made in the other.
        Acrescentar("ALTERADO", Origem::Zero);
        Acrescentar(config.CampoChave(), Origem::Consulta, 0);
        Acrescentar(config.CampoConta(), Origem::Consulta, 1);
        Acrescentar("TIPOCONTA", Origem::Consulta, 2);
        Acrescentar("CLASSIFCONTA", Origem::Consulta, kClassifConsultaIdiomas);
        Acrescentar("DESCRCONTA", Origem::ContaDescrita);
        Acrescentar("DESCRCONTASEP", Origem::Consulta, kDescricaoConsultaIdiomas);
        for (std::size_t i = 0; i < config.GetIdiomas().size(); ++i) {
            const auto codigo = config.GetIdiomas()[i].codigo;
            // Both columns of a language point at the same position of the query, 5 for the first
            // one, so text and ORIGINAL start out equal.
            Acrescentar(CampoIdiomaPlano(codigo), Origem::Consulta, kPrimeiroIdiomaConsulta + i);
            Acrescentar(CampoIdiomaPlanoOriginal(codigo), Origem::Consulta, kPrimeiroIdiomaConsulta + i);
        }
        // Sized by the query's columns, not the grid's, because the kept texts are looked up by
        // query position.
        lidos_.resize(consulta_->QtdColunas());
    }

    std::int64_t Executar() override { return consulta_->Executar(); }
    void Abrir() override {
        // Moving the counter makes every kept text stale at once, without clearing any buffer.
        // Opening, advancing and closing all do it, so a text never carries over to another row.
        ++linha_;
        consulta_->Abrir();
    }
    bool Proximo() override {
        ++linha_;
        return consulta_->Proximo();
    }
    void Fechar() override {
        ++linha_;
        consulta_->Fechar();
    }

    std::size_t QtdColunas() const override { return colunas_.size(); }
    const fw::ColunaInfo& Coluna(std::size_t i) const override { return colunas_.at(i).info; }

    // Only values taken from the query can be null; the computed columns always have one.
    bool IsNull(std::size_t i) const override {
        const auto& c = colunas_[i];
        return c.origem == Origem::Consulta && consulta_->IsNull(c.indice);
    }
    // Reads the query again on each call; only the text path uses the kept copies.
    fw::Variant Valor(std::size_t i) const override {
        const auto& c = colunas_[i];
        switch (c.origem) {
        case Origem::Zero:
            return fw::Variant(0);
        case Origem::ContaDescrita:
            return fw::Variant(ContaDescrita());
        case Origem::Consulta:
            break;
        }
        return consulta_->Valor(c.indice);
    }
    std::int64_t GetInt64(std::size_t i) const override {
        const auto& c = colunas_[i];
        // A computed column has no native value to read, so it is converted from the Variant that
        // Valor builds.
        return c.origem == Origem::Consulta ? consulta_->GetInt64(c.indice) : Valor(i).AsInt64();
    }
    fw::Decimal GetDecimal(std::size_t i) const override {
        const auto& c = colunas_[i];
        return c.origem == Origem::Consulta ? consulta_->GetDecimal(c.indice) : Valor(i).AsDecimal();
    }
    std::string GetTexto(std::size_t i) const override {
        const auto& c = colunas_[i];
        switch (c.origem) {
        case Origem::Zero:
            return "0";
        case Origem::ContaDescrita:
            return ContaDescrita();
        case Origem::Consulta:
            break;
        }
        return TextoConsulta(c.indice);
    }

protected:
    // The wrapper has no parameters of its own: they belong to the inner command, which already
    // ran with them.
    void BindNativo(std::size_t /*indice*/, const fw::Variant& /*v*/) override {
        throw std::logic_error("ConsultaGradeIdiomas: the query is bound before it is wrapped");
    }

private:
    enum class Origem { Consulta, Zero, ContaDescrita };
    struct ColunaGrade {
        fw::ColunaInfo info;
        Origem origem;
        // Position in the query, meaningful only when the origin is Consulta.
        std::size_t indice;
    };
    struct TextoLido {
        std::string texto; // its buffer serves row after row
        // Value of the row counter when the text was read; the text is valid only while the two
        // are equal.
        std::uint64_t linha = 0;
    };

    void Acrescentar(std::string nome, Origem origem, std::size_t indice = 0) {
        // A query column keeps the type and size information of its source and changes only its
        // name. A computed one starts from blank information and gets just its type.
        fw::ColunaInfo info = origem == Origem::Consulta ? consulta_->Coluna(indice) : fw::ColunaInfo{};
        info.nome = std::move(nome);
        if (origem == Origem::Zero) info.tipo = fw::TipoCampo::Integer;
        if (origem == Origem::ContaDescrita) info.tipo = fw::TipoCampo::String;
        colunas_.push_back({std::move(info), origem, indice});
    }

    // A text of the query's row, kept for a second read of its column in the same row.
    std::string TextoConsulta(std::size_t c) const {
        auto& lido = lidos_[c];
        // The first read in a row goes to the query and leaves a copy behind; the second, made by
        // the ORIGINAL twin or by the described account, is served from that copy.
        if (lido.linha == linha_) return lido.texto;
        auto texto = consulta_->GetTexto(c);
        Guardar(lido, texto);
        return texto;
    }
    // The reference stays good until the same column is read in another row. ContaDescrita can
    // hold the description while fetching the classification, because they are different entries
    // and the vector is never resized after construction.
    const std::string& TextoGuardado(std::size_t c) const {
        auto& lido = lidos_[c];
        if (lido.linha != linha_) Guardar(lido, consulta_->GetTexto(c));
        return lido.texto;
    }
    void Guardar(TextoLido& lido, std::string_view texto) const {
        lido.texto.assign(texto);
        lido.linha = linha_;
    }

    // Classification "1.1.01 " and description "Caixa" give "1.1.01 - Caixa"; the 3 in the
    // reservation is the separator. The description is not trimmed.
    std::string ContaDescrita() const {
        const auto& descricao = TextoGuardado(kDescricaoConsultaIdiomas);
        auto texto = fw::Trim(TextoGuardado(kClassifConsultaIdiomas));
        texto.reserve(texto.size() + 3 + descricao.size());
        texto += " - ";
        texto += descricao;
        return texto;
    }

    std::unique_ptr<fw::Comando> consulta_;
    std::vector<ColunaGrade> colunas_;
    // Starts at 1 while the kept texts start at 0, so none of them passes for already read before
    // the first access.
    std::uint64_t linha_ = 1;
    // Mutable because the reading methods are const, yet fill it.
    mutable std::vector<TextoLido> lidos_; // per column of the query
};

// A left join keeps accounts that have no text in a language; their cell comes out null. The codes
// are appended in the order of the placeholders :idioma0, :idioma1 and so on, which is how they
// are bound later.
std::string JuncoesIdiomas(const IConfigIdiomas& config, fw::Valores& valores) {
    const auto k = config.CampoChave();
    const auto c = config.CampoConta();
    std::string juncoes;
    for (std::size_t i = 0; i < config.GetIdiomas().size(); ++i) {
        juncoes += fmt::format(" left join {0} I{1} on I{1}.{2} = P.{2} and I{1}.{3} = P.{3} and "
                               "I{1}.CODIGOIDIOMA = :idioma{1}",
                               config.TabelaIdioma(), i, k, c);
        valores.emplace_back(config.GetIdiomas()[i].codigo);
    }
    return juncoes;
}

// The account as the messages name it: its classification and description.
std::string ContaParaMensagemIdiomas(fw::TnClientDataSet& grade) {
    return grade.FieldByName("DESCRCONTA").AsString();
}

// The grid's fields a save reads and writes, looked up once instead of per cell.
struct CamposGradeIdiomas {
    // These point into the configuration's language list and the grid's fields, so the struct is
    // usable only while neither is rebuilt.
    struct Idioma {
        const IdiomaConfigurado* idioma;
        fw::TnField* texto;
        fw::TnField* original;
    };
    fw::TnField* alterado;
    fw::TnField* chave;
    fw::TnField* conta;
    std::vector<Idioma> idiomas;
};

CamposGradeIdiomas BuscarCamposGradeIdiomas(const IConfigIdiomas& config, fw::TnClientDataSet& grade) {
    CamposGradeIdiomas campos{.alterado = &grade.FieldByName("ALTERADO"),
                              .chave = &grade.FieldByName(config.CampoChave()),
                              .conta = &grade.FieldByName(config.CampoConta()),
                              .idiomas = {}};
    for (const auto& idioma : config.GetIdiomas())
        campos.idiomas.push_back({.idioma = &idioma,
                                  .texto = &grade.FieldByName(CampoIdiomaPlano(idioma.codigo)),
                                  .original = &grade.FieldByName(CampoIdiomaPlanoOriginal(idioma.codigo))});
    return campos;
}

// The save's two statements, prepared once for the whole grid; the delete only when a cell was cleared.
class ComandosGravarIdiomas {
public:
    // The first list is the key that decides between inserting and updating; the second sets the
    // order in which Gravar must fill its values.
    explicit ComandosGravarIdiomas(IConfigIdiomas& config)
        : config_(config), merge_(config.GetConexaoIdiomas(), config.TabelaIdioma(),
                                  {config.CampoChave(), config.CampoConta(), "CODIGOIDIOMA"},
                                  {config.CampoChave(), config.CampoConta(), "CODIGOIDIOMA", "DESCRCONTA"}) {}

    void Gravar(const fw::Variant& chave, const fw::Variant& conta, int idioma, std::string texto) {
        valores_[0] = chave;
        valores_[1] = conta;
        valores_[2] = fw::Variant(idioma);
        valores_[3] = fw::Variant(std::move(texto));
        merge_.Executar(valores_);
    }

    void Excluir(const fw::Variant& chave, const fw::Variant& conta, int idioma) {
        // Prepared at the first cleared cell and reused for the later ones, so a save without
        // cleared cells never prepares it.
        if (!exclusao_) {
            exclusao_ = config_.GetConexaoIdiomas().Preparar(
                fmt::format("delete from {} where {} = :chave and {} = :conta and CODIGOIDIOMA = :idioma",
                            config_.TabelaIdioma(), config_.CampoChave(), config_.CampoConta()));
        }
        exclusao_->BindTodos({chave, conta, fw::Variant(idioma)});
        exclusao_->Executar();
    }

private:
    IConfigIdiomas& config_;
    fw::MergePreparado merge_;
    std::vector<fw::Variant> valores_ = std::vector<fw::Variant>(4); // reused by every cell
    std::unique_ptr<fw::Comando> exclusao_;
};

// A language cell's text without a second copy (the grid's language columns hold texts or nothing).
std::string_view TextoCelulaIdiomas(const fw::Variant& valor) {
    // The view points into `valor` and must not outlive it. Callers passing a temporary have to
    // trim it into a string within the same expression, as GravarCelulaIdioma does.
    const auto* texto = valor.Get<std::string>();
    return texto ? std::string_view(*texto) : std::string_view();
}

void GravarCelulaIdioma(ComandosGravarIdiomas& comandos, fw::TnClientDataSet& grade,
                        const CamposGradeIdiomas& campos, const CamposGradeIdiomas::Idioma& celula) {
    auto texto = fw::Trim(TextoCelulaIdiomas(celula.texto->Value()));
    // Compares trimmed texts, so a cell that differs only by outer blanks, or an untouched cell of
    // a changed row, causes no statement.
    if (texto == fw::Trim(TextoCelulaIdiomas(celula.original->Value()))) return;
    const auto& idioma = *celula.idioma;
    const auto chave = campos.chave->Value();
    const auto conta = campos.conta->Value();
    // A cleared cell removes the account's row for that language instead of storing an empty text.
    if (texto.empty()) {
        comandos.Excluir(chave, conta, idioma.codigo);
        return;
    }
    // No more letters than bytes: only a long text needs counting.
    if (texto.size() > static_cast<std::size_t>(kTamanhoDescricaoIdioma) &&
        fw::ComprimentoUTF8(texto) > kTamanhoDescricaoIdioma)
        throw fw::ENError(
            fmt::format("A descrição em {} da conta {} passa de {} caracteres; nada foi gravado.",
                        idioma.descricao, ContaParaMensagemIdiomas(grade), kTamanhoDescricaoIdioma));
    comandos.Gravar(chave, conta, idioma.codigo, std::move(texto));
}

// The row as written: its texts trimmed (an empty one Null), its ORIGINAL texts the same, and it is no longer
// marked. A text already in that form is not written again.
void ConfirmarLinhaIdiomas(fw::TnClientDataSet& grade, const CamposGradeIdiomas& campos) {
    grade.Edit();
    for (const auto& celula : campos.idiomas) {
        const auto atual = celula.texto->Value();
        const auto texto = fw::Trim(TextoCelulaIdiomas(atual));
        // Null is also what a reload would show for a cleared text, since its row is gone and the
        // left join finds nothing.
        const auto valor = texto.empty() ? fw::Variant() : fw::Variant(texto);
        // Trimming can only remove characters, so equal sizes mean equal texts. The second test
        // catches an empty but non-null text, whose size does not change and which still has to
        // become Null.
        if (texto.size() != TextoCelulaIdiomas(atual).size() || (texto.empty() && !atual.IsNull()))
            celula.texto->SetValue(valor);
        celula.original->SetValue(valor);
    }
    campos.alterado->SetValue(fw::Variant(0));
    grade.Post();
}

// Runs `fn` over every row with the before-post handler off and the controls disabled, and puts the
// current row back.
template <class Fn> void PercorrerGradeIdiomas(fw::TnClientDataSet& grade, Fn&& fn) {
    // A pending edit is posted while the handler is still in place, so that row goes through it
    // like any other; only the posts made by `fn` bypass it.
    if (grade.EmEdicao()) grade.Post();
    auto handler = grade.SetEvento(fw::Evento::BeforePost, nullptr);
    const auto marca = grade.GetBookmark();
    grade.DisableControls();
    try {
        for (grade.First(); !grade.Eof(); grade.Next())
            fn();
    } catch (...) {
        // On failure the handler and the controls come back, but the current row stays the one
        // where `fn` stopped.
        grade.SetEvento(fw::Evento::BeforePost, handler);
        grade.EnableControls();
        throw;
    }
    grade.SetEvento(fw::Evento::BeforePost, handler);
    // The row is put back before the controls are enabled, so they do not follow the walk through
    // the grid.
    if (marca.Valido()) grade.GotoBookmark(marca);
    grade.EnableControls();
}

} // namespace

std::string CampoIdiomaPlano(int codigo) {
    return "IDIOMA" + std::to_string(codigo);
}

// Language 2 has its text in IDIOMA2 and the twin in IDIOMA2ORIGINAL.
std::string CampoIdiomaPlanoOriginal(int codigo) {
    return CampoIdiomaPlano(codigo) + "ORIGINAL";
}

// A test on the name alone, ignoring ASCII case: "idioma2" passes and "IDIOMA2ORIGINAL" does not.
// It would also accept CODIGOIDIOMA, so a caller must check separately that the field exists.
bool EhCampoIdiomaPlano(std::string_view campo) {
    const auto nome = fw::MaiusculasAscii(campo);
    return nome.find("IDIOMA") != std::string::npos && nome.find("ORIGINAL") == std::string::npos;
}

// A blank filter brings all languages. The order by code decides the order of the grid's columns,
// and the result is never empty, because that case raises.
std::vector<IdiomaConfigurado> CarregarIdiomasPlano(fw::Conexao& con, std::string_view filtro) {
    std::string sql = "select CODIGOIDIOMA, DESCRIDIOMA from IDIOMA";
    // The condition is built from the codes parsed out of the text, never from the text itself.
    if (const auto selecao = fw::Trim(filtro); !selecao.empty())
        sql += " where " + fw::FiltroInclusion("CODIGOIDIOMA", selecao);
    sql += " order by CODIGOIDIOMA";
    auto rs = fw::ExecutarSQL(con, sql);
    std::vector<IdiomaConfigurado> idiomas;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        idiomas.push_back({.codigo = rs->Valor(i, 0).AsInt(), .descricao = rs->Valor(i, 1).AsString()});
    if (idiomas.empty())
        throw fw::ENError(
            "Nenhum Idioma foi cadastrado ou o idioma selecionado não existe, cadastre um idioma "
            "antes de continuar.");
    return idiomas;
}

void CriarDataSetTraducao(const IConfigIdiomas& config, fw::TnClientDataSet& grade) {
    // Old fields are dropped first, so the grid can be built again for a different set of
    // languages.
    grade.Close();
    grade.RemoverCampos();
    grade.AddField("ALTERADO", fw::TipoCampo::Integer).SetVisible(false);
    grade.AddField(config.CampoChave(), fw::TipoCampo::Integer).SetVisible(false);
    grade.AddField(config.CampoConta(), fw::TipoCampo::Largeint).SetVisible(false);
    grade.AddField("TIPOCONTA", fw::TipoCampo::Integer).SetVisible(false);
    grade.AddField("CLASSIFCONTA", fw::TipoCampo::String, kTamanhoClassifIdiomas).SetVisible(false);
    auto& conta = grade.AddField("DESCRCONTA", fw::TipoCampo::String, kTamanhoDescricaoContaIdiomas);
    conta.SetDisplayLabel("Conta");
    conta.SetReadOnly(true);
    // The description without its classification, kept apart because it is the text
    // TraduzirContaSelecionada translates.
    grade.AddField("DESCRCONTASEP", fw::TipoCampo::String, kTamanhoDescricaoPlanoIdiomas).SetVisible(false);
    for (const auto& idioma : config.GetIdiomas()) {
        grade.AddField(CampoIdiomaPlano(idioma.codigo), fw::TipoCampo::String, kTamanhoCampoIdiomaGrade)
            .SetDisplayLabel(idioma.descricao);
        grade
            .AddField(CampoIdiomaPlanoOriginal(idioma.codigo), fw::TipoCampo::String,
                      kTamanhoCampoIdiomaGrade)
            .SetVisible(false);
    }
    grade.CreateDataSet();
    // Neither index field is changed by saving or restoring, so posting a row during a walk does
    // not move it to another position.
    grade.SetIndexFieldNames("CLASSIFCONTA;TIPOCONTA");
}

void CarregarDataSetTraducao(IConfigIdiomas& config, std::string_view filtroChave) {
    fw::Valores valores;
    auto filtro = fw::FiltroInclusion("P." + config.CampoChave(), fw::Trim(filtroChave));
    // With no chart selected the condition is false for every row, so the grid opens empty instead
    // of loading all charts.
    if (filtro.empty()) filtro = "1=0";
    // Has to run before the bind below, as it also fills `valores`.
    const auto juncoes = JuncoesIdiomas(config, valores);
    // The condition is built from the codes parsed out of the text, never from the text itself.
    const auto sql = fmt::format("select {} from {} P{} where {}", ColunasIdiomasSelect(config),
                                 config.TabelaPlano(), juncoes, filtro);
    auto cmd = config.GetConexaoIdiomas().Preparar(sql);
    cmd->BindTodos(valores);
    cmd->Abrir();
    ConsultaGradeIdiomas consulta(std::move(cmd), config);
    auto& grade = config.GetCdsTraducao();
    grade.DisableControls();
    try {
        grade.Carregar(consulta);
    } catch (...) {
        grade.EnableControls();
        throw;
    }
    grade.First();
    grade.EnableControls();
}

// Compares the texts as typed, without trimming. A trailing blank therefore marks the row; the
// save then writes nothing for that cell and only tidies the grid. The row must already be in edit
// mode, since this neither opens nor posts it.
void AtualizarAlterado(fw::TnClientDataSet& grade, const std::vector<IdiomaConfigurado>& idiomas) {
    bool alterado = false;
    for (const auto& idioma : idiomas)
        alterado = alterado || grade.FieldByName(CampoIdiomaPlano(idioma.codigo)).AsString() !=
                                   grade.FieldByName(CampoIdiomaPlanoOriginal(idioma.codigo)).AsString();
    grade.FieldByName("ALTERADO").SetValue(fw::Variant(alterado ? 1 : 0));
}

void GravarDataSetTraducao(IConfigIdiomas& config) {
    auto& grade = config.GetCdsTraducao();
    const auto campos = BuscarCamposGradeIdiomas(config, grade);
    {
        // All changed rows or none.
        fw::Transacao transacao{config.GetConexaoIdiomas()};
        // Declared after the transaction, so the prepared statements are released before it ends
        // its scope.
        ComandosGravarIdiomas comandos(config);
        PercorrerGradeIdiomas(grade, [&] {
            if (campos.alterado->AsInteger() != 1) return;
            for (const auto& celula : campos.idiomas)
                GravarCelulaIdioma(comandos, grade, campos, celula);
        });
        transacao.Confirmar();
    }
    // A second walk, made only after the commit. Clearing the marks during the first would leave
    // rows looking saved when a later row failed and nothing was kept. The rows to confirm still
    // carry ALTERADO 1 from before.
    PercorrerGradeIdiomas(grade, [&] {
        if (campos.alterado->AsInteger() == 1) ConfirmarLinhaIdiomas(grade, campos);
    });
    config.MarcarAlteracao(false);
}

void RestaurarDataSetTraducao(IConfigIdiomas& config) {
    auto& grade = config.GetCdsTraducao();
    // The open edit is dropped first; otherwise the walk would begin by posting it. The texts then
    // come from the ORIGINAL twins, without reading the database, so they return to the last load
    // or save.
    if (grade.EmEdicao()) grade.Cancel();
    const auto& idiomas = config.GetIdiomas();
    PercorrerGradeIdiomas(grade, [&] {
        if (grade.FieldByName("ALTERADO").AsInteger() != 1) return;
        grade.Edit();
        for (const auto& idioma : idiomas)
            grade.FieldByName(CampoIdiomaPlano(idioma.codigo))
                .SetValue(grade.FieldByName(CampoIdiomaPlanoOriginal(idioma.codigo)).Value());
        grade.FieldByName("ALTERADO").SetValue(fw::Variant(0));
        grade.Post();
    });
    config.MarcarAlteracao(false);
}

// The column and the target language arrive separately and are not checked against each other, so
// the caller must pass a matching pair.
void TraduzirContaSelecionada(IConfigIdiomas& config, std::string_view campo,
                              const std::string& idiomaDestino) {
    auto& grade = config.GetCdsTraducao();
    if (!EhCampoIdiomaPlano(campo) || grade.FindField(campo) == nullptr)
        throw fw::ENError("Selecione a coluna do idioma que deseja traduzir!");
    if (grade.IsEmpty()) return;
    auto traducao = fw::TraduzirTermoOriginal(grade.FieldByName("DESCRCONTASEP").AsString(), idiomaDestino);
    // Without a translation the cell keeps its text and the row is not put into edit mode.
    if (!traducao) return;
    // The row is left in edit mode, not posted, so the grid's usual before-post handling still
    // applies and the user can cancel.
    if (!grade.EmEdicao()) grade.Edit();
    grade.FieldByName(campo).SetValue(fw::Variant(*traducao));
}

} // namespace vorn
