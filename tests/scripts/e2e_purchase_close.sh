#!/usr/bin/env bash
# The built game on a staged copy of its Resources with an in-app product list (the
# simulated store sells everything two seconds after it is asked): a free edition whose
# second pack is locked and sold as "pack_second". Real clicks (xdotool) go from the title
# to the packs, on the locked pack and on the confirm's buy button; once "purchase_success"
# is drawn the game gets a close request (SIGTERM) and ends with status 0, and players.xml
# holds the pack unlocked and the player's bought flag. Screenshot kept as
# purchase_success.png in the build folder. Usage: e2e_purchase_close.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"

export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1
scripts="$(cd "$(dirname "$0")" && pwd)"
built="$build/Resources"
stage_program "$built"
res="$stage/Resources"
other="$res/data/share/main/other"

# The edition: free (locked packs are bought through the store) with the product list, and
# a default player made at the first start (the desktop edition asks the name instead).
sed -i -e 's|key="inapp" value=""|key="inapp" value="data/share/main/other inapp.xml"|' \
  -e 's|key="free" value="false"|key="free" value="true"|' \
  -e 's|key="default_player" value="false"|key="default_player" value="true"|' "$other/editions.xml"
grep -q 'value="data/share/main/other inapp.xml"' "$other/editions.xml" && grep -q 'key="free" value="true"' "$other/editions.xml" \
  && ! grep -q 'key="default_player" value="false"' "$other/editions.xml" \
  || { echo "the staged edition was not changed"; exit 1; }
cat >"$other/inapp.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<inapp>
	<item name="pack_second" product_id="test.pack.second" type="N" />
</inapp>
XML
python3 - "$res" <<'PY'
import sys, xml.etree.ElementTree as ET
res = sys.argv[1]
# The second pack locked and sold by the store.
path = res + "/pack02/main/pack.xml"
tree = ET.parse(path)
props = tree.getroot().find("property")
for p in props.iter("param"):
    if p.get("key") == "is_lock":
        p.set("value", "true")
ET.SubElement(props, "param", key="inapp", value="pack_second")
tree.write(path, encoding="utf-8", xml_declaration=True)
# The overlay drawn while a purchase is pending, on the shipped panel art.
path = res + "/data/data.xml"
tree = ET.parse(path)
purchase = ET.SubElement(tree.getroot(), "purchase")
for name in ("animation", "background"):
    element = ET.SubElement(purchase, name)
    ET.SubElement(element, "FILE").text = "data/share/image/gui panel.png"
    ET.SubElement(element, "HOT_SPOT").text = "HS_MID"
    if name == "animation":
        ET.SubElement(element, "ANIMATION", frames="1", fps="1")
tree.write(path, encoding="utf-8", xml_declaration=True)
PY

# Button points beside their captions, where the button's own colour shows.
at() { python3 "$scripts/game_screen.py" "$built" "$@"; }
read -r play_x play_y < <(at button Title 1)
read -r card_x card_y < <(at pack pack02)
read -r buy_x buy_y < <(at button confirm_pack_buy 3)
read -r ok_x ok_y < <(at button purchase_success 3)
play_x=$((play_x - 72)) buy_x=$((buy_x - 60)) ok_x=$((ok_x + 70))

coral='[ $((16#${p:0:2})) -gt 200 ] && [ $((16#${p:4:2})) -lt 160 ]'

start_game
saves="$work/data/Kavro/Nonogram"
wait_for_window Nonogram
window_origin
wait_steady_pixel "$play_x" "$play_y" "$coral" "no Play button on the title"
title_card="$(pixel "$card_x" "$card_y")"
click_window "$play_x" "$play_y"
wait_steady_pixel "$card_x" "$card_y" '[ "$p" != "$title_card" ]' "no pack card drawn"
click_window "$card_x" "$card_y"
wait_steady_pixel "$buy_x" "$buy_y" "$coral" "no buy question for the locked pack"
# Not the success window yet: its OK button sits where the question has its panel.
p="$(pixel "$ok_x" "$ok_y")"
if eval "$coral"; then echo "the success window is up before the purchase"; exit 1; fi
click_window "$buy_x" "$buy_y"
xdotool mousemove "$origin_x" "$origin_y"
wait_steady_pixel "$ok_x" "$ok_y" "$coral" "no purchase_success window"
xwd -silent -id "$id" | convert xwd:- "$build/purchase_success.png" 2>/dev/null || true

close_game "with purchase_success up"
python3 - "$saves/players.xml" <<'PY' || { cat "$saves/players.xml"; exit 1; }
import sys, xml.etree.ElementTree as ET
player = ET.parse(sys.argv[1]).getroot().find("player")
packs = {p.get("name"): {q.get("key"): q.get("value") for q in p.iter("param")} for p in player.iter("pack")}
lock = packs.get("pack02", {}).get("is_lock")
if lock not in ("0", "false"):
    sys.exit("pack02 is_lock is %r after the purchase" % lock)
if player.get("inapp_bought") != "true":
    sys.exit("the player's bought flag is %r" % player.get("inapp_bought"))
PY
echo "the purchase is in players.xml after a close request with purchase_success up"
