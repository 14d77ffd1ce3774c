/*
 * Keeps the bank-file service token in CONFIGURACAOVAN and lets a typed token reach the table only
 * as a cipher. On a post, ValidarDado holds the table to one row, leaves an untouched cipher alone
 * and otherwise replaces the typed text in the field with its cipher. The key comes from the
 * installation's secrets through ChaveToken. AtualizarAcoes reads the table again after each open,
 * post and delete, so that action 0 is enabled only while no token is stored.
 */
#include "core/bank_reconciliation/VornDMCONFIGURACAOVAN_U.h"

#include "framework/base/Cifra.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"

namespace vorn {
namespace {

// The cipher (nonce, text and tag in base64) of a longer token would not fit the column.
constexpr std::size_t kTamanhoMaximoToken = 45;

const fw::DeclaracaoTela kDeclDMCONFIGURACAOVAN{
    .tabela = "CONFIGURACAOVAN",
    .caption = "Configuração de Token",
    .chave = "IDCONFIG",
    .campos = {{.nome = "IDCONFIG",
                .coluna = fw::ColunaDe(fw::TipoColuna::Smallint),
                .definicao = fw::TnFieldDefinicao{.caption = "Código",
                                                  .tipo = fw::TipoCampo::Smallint,
                                                  .tamanho = 4,
                                                  .autoIncrementar = true},
                .visible = false},
               {.nome = "TOKEN",
                .coluna = fw::ColunaTexto(100),
                .caption = "Token",
                .hint = "Informe o token do serviço de arquivos bancários",
                .required = true}},
    .tabelaPropria = false,
    .menus = {{.categoria = "00 Áreas de Trabalho\\01 Conciliação Bancária e Financeira\\10 Configurações",
               .caption = "Configuração de Token",
               .ordem = 20}},
};

// ValidarDado calls this only after a new token has passed its other checks, so an installation
// without the key can still post a row whose stored cipher was left as it is.
fw::ChaveCifra ChaveToken() {
    const auto segredo = fw::TnConfig().LerSegredo("ArquivosBancarios", "ChaveToken");
    if (segredo.empty())
        throw fw::EnField("TOKEN",
                          "A chave para guardar o token não está definida nesta instalação (segredos.ini, "
                          "seção ArquivosBancarios, ChaveToken).");
    return fw::ChaveDeTexto(segredo);
}

} // namespace

void TVornDMCONFIGURACAOVAN::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    HabilitaDesabilitaActions({fw::AcaoDataSet{1}}, false);
    for (const auto evento : {fw::Evento::AfterOpen, fw::Evento::AfterPost, fw::Evento::AfterDelete})
        fw::DepoisDoEvento(CDS(), evento, [this] { AtualizarAcoes(); });
}

void TVornDMCONFIGURACAOVAN::AtualizarAcoes() {
    // COUNT(*) gives one row even for an empty table, so cell (0, 0) can be read without checking
    // the row count first.
    const auto rs =
        GetSessao().GetConexao().ExecuteQuery("SELECT COUNT(*) FROM CONFIGURACAOVAN WHERE TOKEN IS NOT NULL");
    HabilitaDesabilitaActions({fw::AcaoDataSet{0}}, rs->Valor(0, 0).AsInt64() == 0);
}

// A token typed (any value other than the stored cipher) is ciphered before it is written.
void TVornDMCONFIGURACAOVAN::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    auto& con = GetSessao().GetConexao();
    const bool inserindo = ds.State() == fw::EstadoDataSet::Insert;
    if (inserindo && con.ExecuteQuery("SELECT 1 FROM CONFIGURACAOVAN")->RecordCount() > 0)
        throw fw::ENError("É permitido cadastrar apenas um token!");
    // Blanks around a pasted token neither count towards the limit nor get stored, and a token of
    // blanks alone becomes empty and is refused below.
    const auto token = fw::Trim(ds.FieldByName("TOKEN").AsString());
    if (!inserindo) {
        // On an edit the field still holds the stored cipher unless the user typed over it. Such a
        // row must return here: going on would cipher the cipher a second time or refuse it as too
        // long.
        const auto gravado = con.ExecuteQuery("SELECT TOKEN FROM CONFIGURACAOVAN WHERE IDCONFIG = :pId",
                                              {ds.FieldByName("IDCONFIG").Value()});
        if (gravado->RecordCount() > 0 && !gravado->Valor(0, 0).IsNull() &&
            gravado->Valor(0, 0).AsString() == token)
            return;
    }
    if (token.empty()) throw fw::EnField("TOKEN", "Informe o token.");
    if (token.size() > kTamanhoMaximoToken)
        throw fw::EnField("TOKEN", "O token pode ter no máximo 45 caracteres.");
    ds.FieldByName("TOKEN").SetValue(fw::Variant(fw::Cifrar(token, ChaveToken())));
}

static const fw::RegistrarCadastro<TVornDMCONFIGURACAOVAN> regDMCONFIGURACAOVAN{"TVornDMCONFIGURACAOVAN",
                                                                                kDeclDMCONFIGURACAOVAN};

} // namespace vorn
